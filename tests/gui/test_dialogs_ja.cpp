// Qt's standard dialogs speak Japanese: the save-as chooser and the buttons of
// the question boxes, as a user of the window sees them.
#include <QAbstractButton>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <functional>

#include "gui_support.h"

using quorix::qt::Prompts;

namespace {

// Runs `inspect` on the modal dialog that `open` shows, then rejects it.
void inspect_modal(const std::function<void()>& open, const std::function<void(QDialog&)>& inspect)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog != nullptr);
        inspect(*dialog);
        seen = true;
        dialog->reject();
    });
    open();
    QVERIFY(seen);
}

// The buttons' texts as read on screen: without the keyboard mnemonic, which
// Japanese texts add in brackets ("保存(&S)").
QStringList button_texts(QDialog& dialog)
{
    static const QRegularExpression mnemonic(QStringLiteral("\\(&.\\)|&"));
    QStringList texts;
    for (auto* box : dialog.findChildren<QDialogButtonBox*>())
        for (QAbstractButton* button : box->buttons())
            texts << button->text().remove(mnemonic);
    return texts;
}

} // namespace

class TestDialogsJa : public QObject
{
    Q_OBJECT

private slots:
    void init() { Prompts::setAutoAnswer(false); }

    void saveChooserButtonsAreJapanese()
    {
        QStringList texts;
        inspect_modal(
            [] { Prompts::saveFileName(nullptr, QStringLiteral(" Any(*.csv) "), QStringLiteral("csv")); },
            [&](QDialog& dialog) { texts = button_texts(dialog); });
        QVERIFY2(texts.contains(QStringLiteral("保存")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("キャンセル")), qPrintable(texts.join(u'|')));
    }

    void questionButtonsAreJapanese()
    {
        QStringList texts;
        inspect_modal([] { Prompts::question(nullptr, QStringLiteral("保存しますか")); },
                      [&](QDialog& dialog) { texts = button_texts(dialog); });
        QVERIFY2(texts.contains(QStringLiteral("はい")), qPrintable(texts.join(u'|')));
        QVERIFY2(texts.contains(QStringLiteral("いいえ")), qPrintable(texts.join(u'|')));
    }
};

QUORIX_GUI_TEST_MAIN(TestDialogsJa)
#include "test_dialogs_ja.moc"
