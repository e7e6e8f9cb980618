#include "data/election_data.h"

namespace quorix {

// Display names: two characters of index, a colon and at most three
// characters of name (神奈川県, 和歌山県 and 鹿児島県 lose their last one).
const std::array<std::string, kPrefectures> prefecture_names = {
    " 0:北海道", " 1:青森県", " 2:岩手県", " 3:宮城県", " 4:栃木県", " 5:茨城県", " 6:千葉県", " 7:東京都",
    " 8:秋田県", " 9:山形県", "10:福島県", "11:群馬県", "12:山梨県", "13:埼玉県", "14:神奈川", "15:新潟県",
    "16:長野県", "17:岐阜県", "18:愛知県", "19:静岡県", "20:石川県", "21:富山県", "22:福井県", "23:滋賀県",
    "24:奈良県", "25:三重県", "26:京都府", "27:大阪府", "28:兵庫県", "29:和歌山", "30:香川県", "31:徳島県",
    "32:鳥取県", "33:島根県", "34:岡山県", "35:広島県", "36:山口県", "37:愛媛県", "38:高知県", "39:福岡県",
    "40:佐賀県", "41:長崎県", "42:熊本県", "43:大分県", "44:宮崎県", "45:鹿児島", "46:沖縄県",
};

std::string short_name(const std::string& display_name)
{
    // Every display name begins with two ASCII characters of number and a colon.
    return display_name.size() > 3 ? display_name.substr(3) : std::string();
}

} // namespace quorix
