#include "app/qt/fonts.h"

#include <QApplication>
#include <QFontDatabase>

namespace quorix::qt {

namespace {

bool installed(const QStringList& families, const QString& name)
{
    return families.contains(name, Qt::CaseInsensitive);
}

} // namespace

QStringList japanese_gothic_families()
{
    static const QStringList preferred = {
        QStringLiteral("ＭＳ ゴシック"),    QStringLiteral("MS Gothic"),
        QStringLiteral("IPAGothic"),        QStringLiteral("IPAゴシック"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans Mono CJK JP"),
        QStringLiteral("IPAexGothic"),      QStringLiteral("Takao Gothic"),
        QStringLiteral("VL Gothic"),
    };
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    QStringList chosen;
    for (const QString& name : preferred) {
        if (installed(japanese, name))
            chosen << name;
    }
    // Any other Japanese face that looks like a gothic (sans) face, then the rest.
    // Families named for other CJK regions are left out: they would bring
    // Chinese or Korean glyph forms.
    auto regional = [](const QString& family) {
        for (const char* tag : {" SC", " TC", " HK", " KR", " CN", " TW"}) {
            if (family.contains(QLatin1String(tag)))
                return true;
        }
        return false;
    };
    for (const QString& family : japanese) {
        if (!chosen.contains(family, Qt::CaseInsensitive) && !regional(family) &&
            (family.contains(QStringLiteral("Gothic"), Qt::CaseInsensitive) ||
             family.contains(QStringLiteral("ゴシック")) || family.contains(QStringLiteral("Sans"))))
            chosen << family;
    }
    return chosen;
}

QStringList families_for_face(const QString& face)
{
    QStringList families;
    if (!face.isEmpty() && installed(QFontDatabase::families(), face))
        families << face;
    for (const QString& family : japanese_gothic_families()) {
        if (!families.contains(family, Qt::CaseInsensitive))
            families << family;
    }
    return families;
}

namespace {

QFont font_of(const QStringList& families)
{
    QFont font;
    if (!families.isEmpty()) {
        font.setFamily(families.first());
        font.setFamilies(families);
    }
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

QFont japanese_font(double point_size)
{
    QFont font = font_of(families_for_face(kDesignFace));
    font.setPointSizeF(point_size);
    return font;
}

QFont japanese_pixel_font(int pixel_size)
{
    QFont font = font_of(families_for_face(kDesignFace));
    font.setPixelSize(pixel_size);
    return font;
}

void install_application_font()
{
    const QStringList families = japanese_gothic_families();
    // Characters missing from the first face come from the next Japanese
    // face, never from whatever the system would pick for Han script.
    for (const QString& family : families) {
        QStringList others = families;
        others.removeAll(family);
        QFont::insertSubstitutions(family, others);
    }
    QApplication::setFont(japanese_font(10));
}

} // namespace quorix::qt
