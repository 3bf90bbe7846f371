// The run-code language: a line is evaluated by rewriting its text (groups and
// calls replaced by their values), then the flat statement is tokenised and its
// operators applied in three passes: * / %, then + -, then =.
#include "chara/run_code.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "app/base/decimal_text.h"
#include "app/base/int_range.h"
#include "app/base/message_box.h"
#include "app/base/text_util.h"
#include "app/base/vector.h"
#include "chara/chara.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/status.h"
#include "data/project_globals.h"
#include "data/save_data.h"
#include "platform/sjis.h"
#include "stage/stage_scene.h"

namespace {

// Index order matters: EvalCodeStatement reads an operator's pass from kOperatorPass by this
// index, and Assign is reached through index 0.
constexpr const char* kOperators[] = {"=", "+", "-", "*", "/", "%"};
// Pass 0 runs * / %, pass 1 runs + -, and pass 2 runs =, so assignment always takes the fully
// worked right-hand value.
constexpr int kOperatorPass[] = {2, 1, 1, 0, 0, 0};
// Prefix index as Tokenise uses it: 0 is the running character, 1 its target, 2 the first player,
// and 3 names no character.
constexpr const char* kObjects[] = {"my", "tg", "pl", "sys"};
// Indices 0 to 7 (v1 to v8) become character variable slots 1 to 8; indices 8 to 21 are the status
// fields that SetStatusToken maps by this same index.
constexpr const char* kCharaWords[] = {"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8", "hp", "sp", "mhp",
                                       "msp", "cid", "z", "mark", "sight", "power", "imp", "def", "impd",
                                       "stop", "getsc"};
// The index is passed straight to ReadSystemValue, SystemValueRange and WriteSystemValue.
constexpr const char* kSystemWords[] = {"time", "scrlx", "scrly", "score", "life"};
// The size of a token as the checked list reports it.
constexpr int kTokenReportSize = 40;
// Inserted texts are cut so that a message stays inside its box.
constexpr size_t kInsertMax = 960;

// Shared by every nested ParseCode and CallFunction of one RunCode: any failure sets it, and
// RunCode clears it first and reads it after the whole line.
int gError = 0;
// Told each message number before its box is shown.
RunCodeMessageHook gHook = nullptr;

// Exact whole-word match; -1 when the word is not in the table.
template <size_t N>
int Find(const char* const (&table)[N], const std::string& word) {
  for (size_t i = 0; i < N; ++i)
    if (word == table[i]) return static_cast<int>(i);
  return -1;
}

// Only the prefix that SjisPrefixLength allows within kInsertMax bytes is kept.
std::string CutInsert(const std::string& text) {
  return text.substr(0, SjisPrefixLength(text.c_str(), text.size(), kInsertMax));
}

// Sets the shared error flag before anything else; numbers other than 1 to 5 all give the
// division-by-zero message.
void CodeError(int number, const std::string& insert = std::string()) {
  gError = 1;
  if (gHook) gHook(number);
  const std::string s = CutInsert(insert);
  switch (number) {
    case 1: ErrorBox(SJ("\")\"が見つかりません！")); break;
    case 2: ErrorBoxf(SJ("関数 %s で\")\"が見つかりません！"), s.c_str()); break;
    case 3: ErrorBoxf(SJ("関数 %s の引数が不正です！"), s.c_str()); break;
    case 4: ErrorBoxf(SJ("オブジェクト \"%s.\" が認識できません！"), s.c_str()); break;
    case 5: ErrorBox(SJ("オブジェクトの設定エラー!")); break;
    default: ErrorBoxf(SJ("0除算が行われました！(%s)"), s.c_str()); break;
  }
}

// The line as the working buffer holds it: cut at its first NUL and its length limit.
std::string WorkingLine(const std::string& text) {
  // With no NUL, npos makes the length limit alone decide the cut.
  const size_t nul = text.find('\0');
  std::string line = text.substr(0, std::min(nul, static_cast<size_t>(kRunCodeLineMax)));
  return line;
}

// Replaces line[w, after) with the decimal value; for example "a (2) b" with w 2 and after 5 gives
// "a 2 b". The result is cut again, so a long rewrite can lose its tail.
std::string Rewrite(const std::string& line, size_t w, int value, size_t after) {
  std::string out = line.substr(0, w) + std::to_string(value) + (after < line.size() ? line.substr(after) : "");
  return WorkingLine(out);
}

// Counts depth from the "(" at open; for "((1)2)" with open 0 it returns 5. Gives npos when the
// brackets never balance.
size_t MatchingClose(const std::string& line, size_t open) {
  int depth = 0;
  for (size_t i = open; i < line.size(); ++i) {
    if (line[i] == '(') ++depth;
    else if (line[i] == ')' && --depth == 0) return i;
  }
  return std::string::npos;
}

// A function call whose "(" is at open: its value, and end at its ")". False after
// the message when the call has no ")" or wrong arguments.
bool CallFunction(const std::string& line, size_t open, const std::string& name, cChara& self, int& value,
                  size_t& end) {
  // Arguments split at top-level commas, and each is worked out by a recursive ParseCode; an empty
  // argument is dropped, so "rand(,3)" has one argument and fails.
  std::vector<int> args;
  std::string arg;
  int depth = 0;
  for (size_t i = open + 1; i < line.size(); ++i) {
    const char c = line[i];
    if (depth == 0 && (c == ',' || c == ')')) {
      if (!arg.empty()) args.push_back(ParseCode(arg, self));
      arg.clear();
      if (c == ')') {
        end = i;
        // Only exactly two arguments are accepted, and rand is the only name ParseCode sends here.
        if (args.size() != 2) {
          CodeError(3, name);
          return false;
        }
        // The bounds may come in either order: rand(5,2) draws from RandRange(2,5).
        value = RandRange(std::min(args[0], args[1]), std::max(args[0], args[1]));
        return true;
      }
      continue;
    }
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    arg += c;
  }
  // The text ran out with no top-level ")".
  CodeError(2, name);
  return false;
}

// One word of a statement.
struct cToken {
  int kind = 0;         // 0 constant, 1 variable, 2 character status, 3 system value, 4 operator
  long long value = 0;
  // Points at the stored field; width says how many bytes Assign writes through it.
  void* target = nullptr;
  int width = 4;        // 0 signed byte, 2 16-bit, 4 int
  int op = 0;
  // Assign holds a stored value to this range; variables keep the full value range.
  int minimum = kValueMin, maximum = kValueMax;
  int word = -1;
  int system = -1;
  cChara* chara = nullptr;
};

void SetStatusToken(cToken& t, cChara& c, int word) {
  cEdChara& d = c.m_Def;
  t.kind = 2;
  t.word = word;
  t.chara = &c;
  auto narrow = [&](void* p, int width, int value, int lo, int hi) {
    t.target = p, t.width = width, t.value = value, t.minimum = lo, t.maximum = hi;
  };
  switch (word) {
    // The HP bound is the maximum as it stood when the token was made.
    case 8: narrow(&c.m_nHP, 4, c.m_nHP, 0, d.mhp); break;
    case 9: narrow(&c.m_nSP, 4, c.m_nSP, 0, d.msp); break;
    case 10: narrow(&d.mhp, 4, d.mhp, 1, kValueMax); break;
    case 11: narrow(&d.msp, 4, d.msp, 1, kValueMax); break;
    case 12: narrow(&d.cid, 0, d.cid, 0, 99); break;
    case 13: narrow(&d.z, 0, d.z, 0, 7); break;
    case 14: narrow(&d.mark, 2, d.mark, 0, 119); break;
    case 15: narrow(&d.sight, 0, d.sight, 0, 40); break;
    case 16: narrow(&d.power, 4, d.power, kValueMin, kValueMax); break;
    case 17: narrow(&d.imp, 0, d.imp, -20, 20); break;
    case 18: narrow(&d.def, 4, d.def, 0, kValueMax); break;
    case 19: narrow(&d.impd, 0, d.impd, 0, 20); break;
    case 20: narrow(&d.stop, 2, d.stop, 0, 200); break;
    case 21: narrow(&d.getsc, 4, d.getsc, kValueMin, kValueMax); break;
    default: {
      // v1 to v8 map to slots 1 to 8; a null slot reads as 0 and Assign then writes nothing.
      int32_t* slot = CharaVariableSlot(c, word + 1);
      narrow(slot, 4, slot ? *slot : 0, kValueMin, kValueMax);
      break;
    }
  }
}

void SetSystemToken(cToken& t, cChara* c, int system) {
  t.kind = 3;
  t.system = system;
  t.chara = c;
  // Read once at tokenising, so later assignments in the same statement do not change this token.
  t.value = ReadSystemValue(system, false);
  SystemValueRange(system, t.minimum, t.maximum);
  if (system == kSysScore) t.minimum = 0;
  // With unlimited lives the value reads 0 and the range pins any assignment to kUnlimitedLives.
  if (system == kSysLife && SaveData.nLives == kUnlimitedLives) {
    t.value = 0;
    t.minimum = t.maximum = kUnlimitedLives;
  }
}

// Stores an assignment and runs what must follow it; the stored value.
long long Assign(cToken& left, long long value, cChara& self) {
  // Constants, operators and results are not stored; assigning to them only yields the value.
  if (left.kind == 0 || left.kind == 4) return value;
  int v = ClampToInt(value);
  ClampValue(v, left.minimum, left.maximum);
  if (left.kind == 3) {
    WriteSystemValue(left.system, v);
    return v;
  }
  if (!left.target) return v;  // a bad variable index: reported, nothing written
  if (left.width == 0) *static_cast<int8_t*>(left.target) = static_cast<int8_t>(v);
  else if (left.width == 2) *static_cast<int16_t*>(left.target) = static_cast<int16_t>(v);
  else *static_cast<int32_t*>(left.target) = v;
  cChara* c = left.chara;
  if (left.kind != 2 || !c) return v;
  switch (left.word) {
    // When another character's HP drops to 0 or below, the scene is flagged for a status death;
    // the running character's own HP is not flagged here.
    case 8:
      if (c != &self && c->m_nHP <= 0)
        if (cStageScene* scene = StageScene()) scene->m_bStatusDeath = 1;
      break;
    // Changing a maximum pulls the current value into 1 to max(1, maximum): setting mhp to 50 with
    // HP 80 leaves HP 50, and HP 0 becomes 1.
    case 10: c->m_nHP = std::clamp(c->m_nHP, 1, std::max(1, c->m_Def.mhp)); break;
    case 11: c->m_nSP = std::clamp(c->m_nSP, 1, std::max(1, c->m_Def.msp)); break;
    case 15: RefreshSight(*c); break;
    default: break;
  }
  return v;
}

// Tokenises the statement; false when it ended in an error.
bool Tokenise(const std::string& line, cChara& self, std::vector<cToken>& tokens) {
  // A prefix applies only to the next word, because object goes back to 0 after each token.
  int object = 0;
  bool completedSincePrefix = false;
  std::string word;
  // The pass at i equal to the size treats the end as a space, so the last word is still
  // tokenised.
  for (size_t i = 0; i <= line.size(); ++i) {
    const char c = i < line.size() ? line[i] : '\0';
    if (c == '.') {
      const int found = Find(kObjects, word);
      if (found < 0) {
        // An unknown prefix is an error only before any token has finished since the start or the
        // last prefix; otherwise its word is dropped and the current object stays.
        if (!completedSincePrefix) {
          CodeError(4, word);
          return false;
        }
      } else {
        object = found;
      }
      completedSincePrefix = false;
      word.clear();
      continue;
    }
    if (c != ' ' && c != '\0') {
      word += c;
      continue;
    }
    if (word.empty()) continue;
    cToken t;
    const int op = Find(kOperators, word);
    if (op >= 0) {
      t.kind = 4;
      t.op = op;
    } else {
      cChara* chara = nullptr;
      switch (object) {
        case 0: chara = &self; break;
        // A missing target fails without a message box.
        case 1:
          chara = self.m_pTarget;
          if (!chara) {
            gError = 1;
            return false;
          }
          break;
        case 2:
          if (Player.empty()) {
            ReportBadIndex('L', P1, 0, static_cast<int>(sizeof(cPlayer)));
            gError = 1;
            return false;
          }
          chara = &Player.front();
          break;
        case 3: break;
        default: CodeError(5); return false;
      }
      const int cw = Find(kCharaWords, word);
      const int sw = Find(kSystemWords, word);
      // Words starting with C or S are tested before status and system names; "S12" reads slot 12
      // of the S set.
      if (word[0] == 'C' || word[0] == 'S') {
        t.kind = 1;
        t.target = VariableSlot(word[0] == 'C' ? 0 : 1, DecimalToInt(std::string_view(word).substr(1)));
        t.value = t.target ? *static_cast<int32_t*>(t.target) : 0;
      } else if (cw >= 0) {
        // "sys" has no character to read a status of.
        if (!chara) {
          gError = 1;
          return false;
        }
        SetStatusToken(t, *chara, cw);
      } else if (sw >= 0) {
        SetSystemToken(t, chara, sw);
      } else {
        // Any other word is read as a decimal constant.
        t.value = DecimalToInt(word);
      }
    }
    tokens.push_back(t);
    completedSincePrefix = true;
    object = 0;
    word.clear();
  }
  return true;
}

}  // namespace

void SetRunCodeMessageHook(RunCodeMessageHook hook) { gHook = hook; }

// A lone value such as "5" yields itself through the last-token default. Each pass takes the
// leftmost operator of its kind again and again, so equal operators run left to right. "C1 = 2 + 3
// * 4" gives 12, then 14, then stores 14. In "C1 = C2 = 3" the first = stores the old C2 in C1,
// and the second assigns to that result, which stores nothing.
int EvalCodeStatement(const std::string& text, cChara& self) {
  const std::string line = WorkingLine(text);
  std::vector<cToken> tokens;
  if (!Tokenise(line, self, tokens)) return 0;
  long long result = tokens.empty() ? 0 : tokens.back().value;
  const bool legacy = SystemData.bCompat752 != 0;
  for (int pass = 0; pass <= 2; ++pass) {
    for (;;) {
      size_t i = 0;
      while (i < tokens.size() && !(tokens[i].kind == 4 && kOperatorPass[tokens[i].op] == pass)) ++i;
      if (i == tokens.size()) break;
      // An operator at either end has no operand: the checked list reports it and
      // the statement ends there.
      if (i == 0 || i + 1 >= tokens.size()) {
        // A leading operator is reported as index -1; a trailing one is reported as the index
        // after it.
        ReportBadIndex('V', i == 0 ? -1 : static_cast<int>(i + 1), static_cast<int>(tokens.size()),
                       kTokenReportSize);
        gError = 1;
        return 0;
      }
      cToken& left = tokens[i - 1];
      const long long a = left.value, b = tokens[i + 1].value;
      long long r = 0;
      switch (tokens[i].op) {
        case 0: r = Assign(left, b, self); break;
        case 1: r = a + b; break;
        case 2: r = a - b; break;
        case 3: r = a * b; break;
        case 4:
        case 5:
          if (b == 0) {
            CodeError(6, line);
            return 0;
          }
          r = tokens[i].op == 4 ? a / b : a % b;
          break;
        default: gError = 1; return 0;
      }
      // Results never wrap: they hold to the int range.
      r = std::clamp<long long>(r, INT_MIN, INT_MAX);
      cToken made;
      made.value = r;
      result = r;
      // In legacy mode the right operand stays behind the result and becomes the next operator's
      // left operand: "2 - 3 - 1" gives -1, then 3 - 1 = 2. Otherwise all three tokens are
      // replaced, giving -2.
      if (legacy) {
        tokens.erase(tokens.begin() + static_cast<long>(i - 1), tokens.begin() + static_cast<long>(i + 1));
        tokens.insert(tokens.begin() + static_cast<long>(i - 1), made);
      } else {
        tokens.erase(tokens.begin() + static_cast<long>(i - 1), tokens.begin() + static_cast<long>(i + 2));
        tokens.insert(tokens.begin() + static_cast<long>(i - 1), made);
      }
    }
  }
  return static_cast<int>(result);
}

// w marks where the current word starts. A "(" opening a word is a group: it is worked out
// recursively and its text replaced by the value. Scanning then restarts at w, so the value is
// read again as part of the word.
int ParseCode(const std::string& text, cChara& self) {
  std::string line = WorkingLine(text);
  size_t p = 0, w = 0;
  while (p < line.size()) {
    const char c = line[p];
    if (c == ' ') {
      w = ++p;
      continue;
    }
    if (c != '(') {
      ++p;
      continue;
    }
    const size_t close = MatchingClose(line, p);
    if (close == std::string::npos) {
      CodeError(1);
      return 0;
    }
    if (p == w) {
      const int value = ParseCode(line.substr(p + 1, close - p - 1), self);
      line = Rewrite(line, w, value, close + 1);
      p = w;
      continue;
    }
    // Inside a word: a call when the name before one of its "(" is a function.
    std::string name;
    bool called = false;
    // The name gathers the word's characters up to a "(", and scanning stops at the first ")".
    for (size_t q = w; q < line.size() && line[q] != ')'; ++q) {
      if (line[q] != '(') {
        name += line[q];
        continue;
      }
      if (name != "rand") continue;
      int value = 0;
      size_t end = 0;
      if (!CallFunction(line, q, name, self, value, end)) return 0;
      line = Rewrite(line, w, value, end + 1);
      called = true;
      break;
    }
    // A "(" that starts no call stays in the text for the tokeniser.
    if (called) p = w;
    else ++p;
  }
  return EvalCodeStatement(line, self);
}

int RunCode(const std::string& text, cChara& self) {
  // State written before an error is kept, but on error the gauges are not told and the result is
  // 0.
  gError = 0;
  const int hp = self.m_nHP, sp = self.m_nSP;
  ParseCode(text, self);
  if (gError) return 0;
  // The changes in 64 bits: a maximum from the file at the lowest int leaves HP
  // and SP there, and a change from it spans more than the int range.
  if (self.m_nHP != hp) self.UpdateHpGauge(ClampToInt(int64_t{self.m_nHP} - hp));
  // Gauges get only the net change across the whole line, so HP lowered and then restored in one
  // line updates nothing.
  if (self.m_nSP != sp) self.UpdateSpGauge(ClampToInt(int64_t{self.m_nSP} - sp));
  return 1;
}
