/*
 * Implements the open and save file dialogs as a modal dialog built from a template. Run reads the
 * OPENFILENAME into a cFileDialog, chooses the starting folder and records the request in
 * gLastRequest. It then runs FileDialogProc, which keeps the cFileDialog as a window property. The
 * list shows "..", then subfolders, then files matching the filter patterns. Choosing files fills
 * the name field, and OK, a double click or a scripted "file:" answer then either enters a folder
 * or checks the names and writes them into the caller's buffer. Paths are kept absolute with
 * backslashes and shown relative to the current directory.
 */
#include "platform/ui/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/files.h"
#include "platform/font/font.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "platform/test_controls.h"
#include "platform/ui/dialog_box.h"

namespace plat {
namespace {

// Control ids of the folder label, file list, name field and filter label, by which the procedure
// tells its controls apart.
constexpr uint16_t kIdFolder = 1101;
constexpr uint16_t kIdList = 1102;
constexpr uint16_t kIdName = 1103;
constexpr uint16_t kIdFilter = 1104;

// The last request made; each Run resets it, and LastFileDialogRequest returns a copy.
FileDialogRequest gLastRequest;

// Paths here are absolute game paths with backslashes ("\home\user\game\data").
std::string Normalise(const std::string& path) {
  // Empty and "." components are dropped, and ".." removes the previous component without going
  // above the root. So "\a\.\b\..\c" gives "\a\c", and "\.." gives "\".
  std::vector<std::string> parts;
  for (const std::string& c : SplitGamePath(path)) {
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(c);
  }
  std::string out;
  for (const std::string& c : parts) out += "\\" + c;
  return out.empty() ? "\\" : out;
}

std::string CurrentFolder() {
  std::string cur = CurrentDirectory();
  // The current directory may use '/', so those are switched to backslashes before normalising.
  std::replace(cur.begin(), cur.end(), '/', '\\');
  return Normalise(cur);
}

std::string Join(const std::string& folder, const std::string& name) {
  // An absolute name ignores the folder; a relative one, ".." included, is resolved against it.
  if (IsAbsoluteGamePath(name)) return Normalise(name);
  return Normalise(folder + "\\" + name);
}

// Inside the current folder a path is given relative to it.
std::string GamePathOf(const std::string& abs) {
  // With current folder "\g", "\g\data\a.sav" gives "data\a.sav", while "\gx\a.sav" stays absolute
  // because the prefix must be followed by a backslash. At the root only the leading backslash is
  // dropped.
  const std::string cur = CurrentFolder();
  if (cur == "\\") return abs.substr(1);
  if (abs.size() > cur.size() && abs.compare(0, cur.size(), cur) == 0 && abs[cur.size()] == '\\')
    return abs.substr(cur.size() + 1);
  return abs;
}

std::string FolderShown(const std::string& abs) {
  const std::string cur = CurrentFolder();
  // The current folder itself is shown as ".\", the root as "\", and any other folder with a
  // trailing backslash.
  if (abs == cur) return ".\\";
  const std::string p = GamePathOf(abs);
  return p == "\\" ? p : p + "\\";
}

std::string LastComponent(const std::string& path) {
  // Empty components at the end are skipped before the last one is taken.
  std::vector<std::string> parts = SplitGamePath(path);
  while (!parts.empty() && parts.back().empty()) parts.pop_back();
  return parts.empty() ? std::string() : parts.back();
}

std::vector<std::string> SplitPatterns(const std::string& patterns) {
  std::vector<std::string> out;
  std::string p;
  // i runs one past the end so the last pattern is flushed. "*.sav; *.bak;" gives "*.sav" and
  // "*.bak", with spaces trimmed and empty items dropped.
  for (size_t i = 0; i <= patterns.size(); ++i) {
    if (i == patterns.size() || patterns[i] == ';') {
      while (!p.empty() && p.front() == ' ') p.erase(p.begin());
      while (!p.empty() && p.back() == ' ') p.pop_back();
      if (!p.empty()) out.push_back(p);
      p.clear();
    } else {
      p += patterns[i];
    }
  }
  return out;
}

// ofn is the caller's structure, read for flags and written with the result. folder is the
// absolute folder being listed. entries holds the list items in the order they were added, and
// list indices are used to index it.
struct cFileDialog {
  OPENFILENAME* ofn = nullptr;
  bool save = false;
  bool english = false;
  bool multi = false;
  std::string folder;
  std::string filterName;
  std::vector<std::string> patterns;
  struct Entry {
    std::string name;
    bool folder = false;
  };
  std::vector<Entry> entries;
  HWND hwnd = 0;

  // Picks the Japanese or English text according to the request's bEnglish.
  const char* Say(const char* ja, const char* en) const { return english ? en : ja; }

  // Headless, the message is logged and a scripted answer replaces the box. Otherwise a message
  // box is shown in the window. Either way the result is the button id.
  int Ask(const std::string& text, unsigned type) {
    const std::string caption = ofn->lpstrTitle ? ofn->lpstrTitle : "";
    if (IsHeadless()) {
      ReportDialogLine("MessageBox [" + caption + "] " + text);
      return ScriptedAnswer(type);
    }
    return ShowMessageBoxInWindow(text.c_str(), caption.c_str(), type);
  }

  bool Matches(const std::string& name) const {
    // With no filter patterns, every file is listed.
    if (patterns.empty()) return true;
    for (const std::string& p : patterns)
      if (MatchesPattern(name, p)) return true;
    return false;
  }

  void Fill() {
    entries.clear();
    // ".." heads the list everywhere except at the root.
    if (folder != "\\") entries.push_back({"..", true});
    std::vector<Entry> files;
    for (const std::string& name : ListDirectory(folder)) {
      // Names starting with '.' are skipped, which also leaves out any "." or ".." from the
      // directory listing.
      if (name.empty() || name[0] == '.') continue;
      const std::string path = Join(folder, name);
      // Folders are never filtered, while files must match a pattern. Folders come first, then
      // files, each group in directory order.
      if (DirectoryExists(path))
        entries.push_back({name, true});
      else if (Matches(name))
        files.push_back({name, false});
    }
    entries.insert(entries.end(), files.begin(), files.end());
    const HWND list = GetDlgItem(hwnd, kIdList);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    for (const Entry& e : entries) {
      // Folders are shown in brackets so they differ from files of the same name.
      const std::string shown = e.folder ? "[" + e.name + "]" : e.name;
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SetDlgItemText(hwnd, kIdFolder, FolderShown(folder).c_str());
  }

  void Enter(const std::string& path) {
    folder = path;
    Fill();
  }

  // The names of the name field: one name, or several in double quotes.
  std::vector<std::string> Names() const {
    std::string text = WindowText(GetDlgItem(hwnd, kIdName));
    std::vector<std::string> names;
    // Quoted form: each pair of quotes gives one name, empty quotes are skipped, and an unmatched
    // final quote is ignored, so the text "a" "" "b gives only a.
    if (text.find('"') != std::string::npos) {
      size_t i = 0;
      while ((i = text.find('"', i)) != std::string::npos) {
        const size_t end = text.find('"', i + 1);
        if (end == std::string::npos) break;
        if (end > i + 1) names.push_back(text.substr(i + 1, end - i - 1));
        i = end + 1;
      }
    } else {
      while (!text.empty() && text.back() == ' ') text.pop_back();
      while (!text.empty() && text.front() == ' ') text.erase(text.begin());
      // Unquoted, the whole text trimmed of outer spaces is one name, with inner spaces kept.
      if (!text.empty()) names.push_back(text);
    }
    return names;
  }

  // The name field follows the list's selection of files.
  void OnSelectionChange() {
    const HWND list = GetDlgItem(hwnd, kIdList);
    std::vector<std::string> chosen;
    // Folders are left out, so a selection of folders only leaves the name field untouched.
    for (size_t i = 0; i < entries.size(); ++i)
      if (!entries[i].folder && SendMessage(list, LB_GETSEL, i, 0)) chosen.push_back(entries[i].name);
    if (chosen.empty()) return;
    std::string text;
    if (chosen.size() == 1) {
      text = chosen[0];
    } else {
      // Several files are written as "a" "b", the form Names reads back.
      for (const std::string& n : chosen) text += (text.empty() ? "\"" : " \"") + n + "\"";
    }
    SetDlgItemText(hwnd, kIdName, text.c_str());
  }

  bool CurrentIsFolder() const {
    // An index outside entries, such as -1 when no item is current, counts as not a folder.
    const int i = static_cast<int>(SendMessage(GetDlgItem(hwnd, kIdList), LB_GETCURSEL, 0, 0));
    return i >= 0 && i < static_cast<int>(entries.size()) && entries[static_cast<size_t>(i)].folder;
  }

  void OnActivateEntry() {
    const int i = static_cast<int>(SendMessage(GetDlgItem(hwnd, kIdList), LB_GETCURSEL, 0, 0));
    if (i < 0 || i >= static_cast<int>(entries.size())) return;
    // A folder entry, ".." included, is entered and the name field cleared; a file entry goes
    // through Accept with whatever the name field holds.
    if (entries[static_cast<size_t>(i)].folder) {
      Enter(Join(folder, entries[static_cast<size_t>(i)].name));
      SetDlgItemText(hwnd, kIdName, "");
      return;
    }
    Accept();
  }

  bool Deliver(const std::vector<std::string>& paths) {
    std::string out;
    // One file is written as its path and two NULs. Several are written as the folder, then each
    // name, each ended by a NUL, and one final NUL. For example, with current folder "\g" and
    // folder "\g\data" this gives "data\0a.sav\0b.sav\0\0".
    if (paths.size() == 1) {
      out = GamePathOf(paths[0]);
      out.push_back('\0');
    } else {
      out = GamePathOf(folder);
      out.push_back('\0');
      for (const std::string& p : paths) {
        out += LastComponent(p);
        out.push_back('\0');
      }
    }
    out.push_back('\0');
    // nMaxFile must cover the whole result, both final NULs included. A null buffer or an
    // over-long result shows a message, returns false, and the dialog stays open.
    if (!ofn->lpstrFile || out.size() > ofn->nMaxFile) {
      Ask(Say("パスが長すぎます。", "The path is too long."), MB_OK);
      return false;
    }
    std::memcpy(ofn->lpstrFile, out.data(), out.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
      const std::string title = LastComponent(paths[0]);
      // The title is the first file's name, cut short to leave room for its terminator.
      const size_t n = std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1);
      std::memcpy(ofn->lpstrFileTitle, title.data(), n);
      ofn->lpstrFileTitle[n] = 0;
    }
    return true;
  }

  // OK: a folder named is entered; files are checked and returned.
  void Accept() {
    // With the name field empty, OK enters the list's current entry if that entry is a folder, and
    // otherwise does nothing.
    std::vector<std::string> names = Names();
    if (names.empty()) {
      OnActivateFolderSelection();
      return;
    }
    // A single name that is an existing folder enters that folder instead of returning it.
    if (names.size() == 1) {
      const std::string path = Join(folder, names[0]);
      if (DirectoryExists(path)) {
        Enter(path);
        SetDlgItemText(hwnd, kIdName, "");
        return;
      }
    }
    // Without multi-select, only the first of several names is used.
    if (!multi && names.size() > 1) names.resize(1);
    std::vector<std::string> paths;
    for (std::string name : names) {
      // When saving, the default extension is added if the name's last component has no dot, so
      // "save1" becomes "save1.dat" when lpstrDefExt is "dat".
      if (save && ofn->lpstrDefExt && *ofn->lpstrDefExt && LastComponent(name).find('.') == std::string::npos)
        name += std::string(".") + ofn->lpstrDefExt;
      const std::string path = Join(folder, name);
      const std::string shown = GamePathOf(path);
      // Names are checked in turn; the first failure shows a message and returns, so nothing is
      // delivered and the dialog stays open.
      if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !FileExists(path)) {
        Ask(english ? "Cannot find \"" + shown + "\"." : std::string(SJ("「")) + shown + SJ("」が見つかりません。"),
            MB_OK);
        return;
      }
      if (save) {
        // Appending ".." and normalising gives the folder that would hold the file.
        const std::string parent = Normalise(path + "\\..");
        if (!DirectoryExists(parent)) {
          Ask(english ? "The folder of \"" + shown + "\" does not exist."
                      : std::string(SJ("「")) + shown + SJ("」のフォルダがありません。"),
              MB_OK);
          return;
        }
        // MB_DEFBUTTON2 makes No the default, and any answer but IDYES abandons the whole OK.
        if ((ofn->Flags & OFN_OVERWRITEPROMPT) && FileExists(path) &&
            Ask(english ? "\"" + shown + "\" already exists.\nDo you want to replace it?"
                        : std::string(SJ("「")) + shown + SJ("」は既にあります。\n上書きしますか？"),
                MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 | MB_YESENDS) != IDYES)
          return;
      }
      paths.push_back(path);
    }
    // The dialog ends with 1, which Run reports as success, only when every name passed and the
    // result fit.
    if (Deliver(paths)) EndDialog(hwnd, 1);
  }

  void OnActivateFolderSelection() {
    const int i = static_cast<int>(SendMessage(GetDlgItem(hwnd, kIdList), LB_GETCURSEL, 0, 0));
    if (i >= 0 && i < static_cast<int>(entries.size()) && entries[static_cast<size_t>(i)].folder) OnActivateEntry();
  }

  bool Answer(const std::string& answer) {
    // Only answers beginning with "file:", in any letter case, are taken. The rest is converted
    // from UTF-8 to Shift-JIS and split on '|', and empty names are dropped.
    if (answer.size() < 5) return false;
    if (AsciiLower(answer.substr(0, 5)) != "file:") return false;
    std::vector<std::string> names;
    std::string name;
    const std::string rest = Utf8ToSjis(answer.substr(5));
    for (size_t i = 0; i <= rest.size(); ++i) {
      if (i == rest.size() || rest[i] == '|') {
        if (!name.empty()) names.push_back(name);
        name.clear();
      } else {
        name += rest[i];
      }
    }
    // "FILE:a.sav|b.sav" fills the name field with "a.sav" "b.sav" and then acts as OK does.
    std::string text;
    if (names.size() == 1) {
      text = names[0];
    } else {
      for (const std::string& n : names) text += (text.empty() ? "\"" : " \"") + n + "\"";
    }
    SetDlgItemText(hwnd, kIdName, text.c_str());
    Accept();
    return true;
  }
};

LRESULT FileDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The cFileDialog is stored as a window property on WM_INITDIALOG; WM_COMMAND does nothing while
  // no property is found.
  auto* fd = static_cast<cFileDialog*>(GetProp(hwnd, "FileDialog"));
  switch (message) {
    case WM_INITDIALOG: {
      // lParam is the address of the cFileDialog that Run passed to DialogBoxParam.
      fd = reinterpret_cast<cFileDialog*>(lParam);
      fd->hwnd = hwnd;
      SetProp(hwnd, "FileDialog", fd);
      fd->Fill();
      std::string proposal = fd->ofn->lpstrFile ? std::string(fd->ofn->lpstrFile) : std::string();
      // Only the last component of a proposed name is shown, because Run already used its folder
      // part to choose the starting folder.
      SetDlgItemText(hwnd, kIdName, LastComponent(proposal).c_str());
      // An enabled hook is called once, with WM_INITDIALOG and the OPENFILENAME as lParam, and
      // gLastRequest records that a hook was present.
      if ((fd->ofn->Flags & OFN_ENABLEHOOK) && fd->ofn->lpfnHook) {
        gLastRequest.hooked = true;
        fd->ofn->lpfnHook(hwnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(fd->ofn));
      }
      // Scripted answers for this dialog are routed to Answer.
      SetAnswerHandler(hwnd, [fd](HWND, const std::string& answer) { return fd->Answer(answer); });
      const std::string line = "FileDialog [" + WindowText(hwnd) + "] " + FolderShown(fd->folder) + " | " + fd->filterName;
      SetDialogReportText(hwnd, line);
      // Shown on the desktop, the report log says what the player was asked for
      // (headless, the dialog's report says it as it is answered).
      if (!IsHeadless()) ReportDialogLine(line);
      // Focus starts in the name field when a name was proposed, and in the list otherwise.
      SetFocus(GetDlgItem(hwnd, proposal.empty() ? kIdList : kIdName));
      return 0;
    }
    case WM_COMMAND: {
      if (!fd) return 0;
      const unsigned id = LoWord(wParam), code = HiWord(wParam);
      if (id == IDOK) {
        // Enter on a folder of the list opens it, whatever the name field holds.
        if (GetFocus() == GetDlgItem(hwnd, kIdList) && fd->CurrentIsFolder())
          fd->OnActivateEntry();
        else
          fd->Accept();
      }
      // Cancel and WM_CLOSE end the dialog with 0, which Run reports as false.
      if (id == IDCANCEL) EndDialog(hwnd, 0);
      // A selection change copies the chosen files into the name field, and a double click acts on
      // the current entry.
      if (id == kIdList && code == LBN_SELCHANGE) fd->OnSelectionChange();
      if (id == kIdList && code == LBN_DBLCLK) fd->OnActivateEntry();
      return 1;
    }
    case WM_CLOSE: EndDialog(hwnd, 0); return 1;
    default: return 0;
  }
}

bool Run(OPENFILENAME* ofn, bool save) {
  if (!ofn) return false;
  cFileDialog fd;
  fd.ofn = ofn;
  fd.save = save;
  fd.english = ofn->bEnglish;
  // Multiple selection applies only when opening.
  fd.multi = !save && (ofn->Flags & OFN_ALLOWMULTISELECT);
  // Only the first name and pattern pair of lpstrFilter is used. For "Save data\0*.sav;*.bak\0",
  // filterName is "Save data" and the patterns are *.sav and *.bak.
  if (ofn->lpstrFilter && *ofn->lpstrFilter) {
    fd.filterName = ofn->lpstrFilter;
    const char* patterns = ofn->lpstrFilter + fd.filterName.size() + 1;
    fd.patterns = SplitPatterns(patterns);
  }
  const std::string cur = CurrentFolder();
  // The start folder is lpstrInitialDir resolved against the current folder, or the current folder
  // when none is given.
  std::string start = ofn->lpstrInitialDir && *ofn->lpstrInitialDir ? Join(cur, ofn->lpstrInitialDir) : cur;
  // A name proposed with a folder opens in that folder.
  const std::string proposal = ofn->lpstrFile ? ofn->lpstrFile : "";
  // A proposed name with a folder part starts in that folder, so "saves\a.sav" starts in the
  // current folder's "saves". A start that does not exist falls back to the current folder.
  if (!proposal.empty() && proposal != LastComponent(proposal)) start = Normalise(Join(cur, proposal) + "\\..");
  fd.folder = DirectoryExists(start) ? start : cur;

  // gLastRequest is rebuilt before the dialog opens, so it describes this request while the dialog
  // runs.
  gLastRequest = FileDialogRequest{};
  gLastRequest.save = save;
  gLastRequest.flags = ofn->Flags;
  gLastRequest.folder = FolderShown(fd.folder);

  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT;
  t.cx = 262;
  t.cy = 172;
  // Without a title from the caller, the title follows the save flag and the language.
  t.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle
            : save                               ? fd.Say(SJ("名前を付けて保存"), "Save As")
                                                 : fd.Say(SJ("開く"), "Open");
  gLastRequest.title = t.title;
  t.fontFace = SJ("ＭＳ Ｐゴシック");
  using IC = ItemClass;
  t.items = {
      {0, IC::kStatic, SS_LEFT, 7, 7, 40, 9, fd.Say(SJ("場所:"), "Look in:")},
      {kIdFolder, IC::kStatic, SS_LEFT, 50, 7, 205, 9, ""},
      {kIdList, IC::kListBox, WS_TABSTOP | LBS_NOTIFY | (fd.multi ? LBS_EXTENDEDSEL : 0u), 7, 19, 248, 108, ""},
      {0, IC::kStatic, SS_LEFT, 7, 135, 48, 9, fd.Say(SJ("ファイル名:"), "File name:")},
      {kIdName, IC::kEdit, WS_TABSTOP | ES_AUTOHSCROLL, 57, 133, 140, 12, ""},
      {0, IC::kStatic, SS_LEFT, 7, 153, 48, 9, fd.Say(SJ("ファイルの種類:"), "Files of type:")},
      {kIdFilter, IC::kStatic, SS_LEFT, 57, 153, 140, 9, fd.filterName},
      {static_cast<uint16_t>(IDOK), IC::kButton, WS_TABSTOP | BS_DEFPUSHBUTTON, 205, 132, 50, 14,
       save ? fd.Say(SJ("保存"), "Save") : fd.Say(SJ("開く"), "Open")},
      {static_cast<uint16_t>(IDCANCEL), IC::kButton, WS_TABSTOP | BS_PUSHBUTTON, 205, 150, 50, 14,
       fd.Say(SJ("キャンセル"), "Cancel")},
  };
  // True only when the dialog ended with 1, which only happens after Deliver succeeded.
  return DialogBoxParam(t, ofn->hwndOwner, &FileDialogProc, reinterpret_cast<LPARAM>(&fd)) == 1;
}

}  // namespace

bool GetOpenFileName(OPENFILENAME* ofn) { return Run(ofn, false); }
bool GetSaveFileName(OPENFILENAME* ofn) { return Run(ofn, true); }

FileDialogRequest LastFileDialogRequest() { return gLastRequest; }

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // Both are taken a character at a time (a double-byte character is one), so that
  // ? takes a whole character and a second byte is never compared on its own.
  auto chars = [](const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
      const size_t n = static_cast<size_t>(SjisCharBytes(s.data() + i, s.size() - i));
      out.push_back(s.substr(i, n));
      i += n;
    }
    return out;
  };
  const std::vector<std::string> nm = chars(name), pt = chars(pattern);
  // Letter case is ignored for single-byte characters only.
  auto same = [](const std::string& a, const std::string& b) {
    if (a.size() != 1 || b.size() != 1) return a == b;
    // Single bytes are compared through tolower on unsigned char, so "SAVE.DAT" matches "*.dat".
    return std::tolower(static_cast<unsigned char>(a[0])) == std::tolower(static_cast<unsigned char>(b[0]));
  };
  // Iterative glob with one backtrack point for the last '*'.
  size_t n = 0, p = 0, star = std::string::npos, mark = 0;
  while (n < nm.size()) {
    // '?' or an equal character advances both sides. A '*' records where it stood. A later
    // mismatch retries with that star taking one more character of the name.
    if (p < pt.size() && (pt[p] == "?" || same(pt[p], nm[n]))) {
      ++n, ++p;
    } else if (p < pt.size() && pt[p] == "*") {
      star = p++;
      mark = n;
    } else if (star != std::string::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pt.size() && pt[p] == "*") ++p;
  // Trailing stars match nothing, so "a*" matches "a"; an empty name matches only an empty pattern
  // or one made of stars.
  return p == pt.size();
}

}  // namespace plat
