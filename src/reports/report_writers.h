// The CSV report writers of the output command. Each builds its whole file in
// memory and writes it into ed.output_folder in one go (code page 932, CR LF,
// every line begun by its break). When the file cannot be written each shows
// its own " notFound" message and returns non-zero; no partial file is left.
#pragma once

namespace quorix {

class CQuorixDlg;

// District definitions and votes of the working election: "TDC-<TY>.csv" and
// "TDP-<TY>.csv". 0 written, -1 not written (message: file name + " notFound").
int write_tdc_report(CQuorixDlg& dlg);
int write_tdp_report(CQuorixDlg& dlg);

// Election type 0, the five tally types side by side. 0 written, 1 not written
// (message: full path + " notFound"); the details give 2 for a prefecture or
// party number out of range, without a message or a file.
int write_district_summary_single(CQuorixDlg& dlg);                  // DstStat-0.csv
int write_party_summary_single(CQuorixDlg& dlg);                     // PtyStat-0.csv
int write_prefecture_detail_single(CQuorixDlg& dlg, int prefecture); // <name>Stat-0.csv
int write_party_detail_single(CQuorixDlg& dlg, int party);           // <name>Stat-0.csv

// Election types 1 and 2, the six allocation methods side by side. Results as
// for type 0.
int write_district_summary_multi(CQuorixDlg& dlg);                  // DstStat-1.csv / DstStat-2.csv
int write_party_summary_multi(CQuorixDlg& dlg);                     // PtyStat-1.csv / PtyStat-2.csv
int write_prefecture_detail_multi(CQuorixDlg& dlg, int prefecture); // <name>Stat-1.csv / -2
int write_party_detail_multi(CQuorixDlg& dlg, int party);           // <name>Stat-1.csv / -2

} // namespace quorix
