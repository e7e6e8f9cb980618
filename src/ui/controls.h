// Resource identifiers of the main dialog's controls.
#pragma once

namespace quorix::ctl {

enum : int {
    EndButton = 1,          // default push button "処理終了"
    Menu1 = 1000,           // drop-down list M1 (activity)
    Prefecture = 1001,      // prefecture selector
    Menu2 = 1002,           // drop-down list M2
    District = 1003,        // district number, counted from 1
    DistrictCount = 1004,   // districts of the prefecture (label edit)
    Candidates = 1005,      // candidates of the district
    Spinner = 1006,         // up-down spinner attached to 1003
    Command = 1007,         // command button ("指定", "集計", "更新", "実行")
    Output = 1008,          // output button ("出力")
    Display = 1009,         // display button ("表示")
    GridVotes = 1010,       // 1010..1015: votes row
    GridParty = 1016,       // 1016..1021: party-number row
    GridName = 1022,        // 1022..1027: party-name row (read-only)
    MessageLine = 1028,     // message line: the party legend
    Seats = 1029,           // seats of the district
    Param = 1030,           // parameter field: Cv, Fdn, prefecture or party number
    GridSlot = 1031,        // 1031..1036: slot-number row (read-only)
    PageRight = 1037,       // "→"
    PageLeft = 1038,        // "←"
    YrField = 1039,         // Yr, or the display of the election type
    ParamLabel = 1040,      // label of 1030
    FastMode = 1041,        // check box "高速モード"
    DistrictLabel = 1042,   // label over 1003
    CandidatesLabel = 1043, // label over 1005
    SeatsLabel = 1044,      // label over 1029
    YrLabel = 1045,         // label of 1039
    SdElection = 1046,      // the single-member election (types 0 and 1)
    MdElection = 1047,      // the multi-member election (type 2)
};

constexpr int kGridColumns = 6;

} // namespace quorix::ctl
