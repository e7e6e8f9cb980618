// The output button 1008: writes one report into the output folder, or saves
// an edited source table.
#pragma once

namespace quorix {

class CQuorixDlg;

void output_command(CQuorixDlg& dialog);

} // namespace quorix
