/*
 * Reads, writes, copies and dumps a command record. A command carries a set and type, an optional
 * movement and an optional shot definition, nested flows and an integer parameter list. Read takes
 * these in file order, then upgrades older files before looking the type up, since old files
 * number types differently. TableEntry and CharaType map set and type to a command table entry and
 * to a character-set type. Validate runs before every write, so written records are always
 * validated.
 */
#include "data/command.h"

#include "app/base/read_watcher.h"
#include "app/base/record_dump.h"
#include "app/base/report_log.h"
#include "data/flow.h"
#include "data/item_command_table.h"
#include "data/record_lists.h"

namespace {

// Caps for the command count and the parameter count of one command.
constexpr uint32_t kMaxCommands = 1u << 16;
constexpr uint32_t kMaxParameters = 1u << 12;
// The least a command takes in a file: its base part, two definition flags and two
// list counts.
constexpr size_t kMinCommandBytes = 24;

// A u32 presence flag (any non-zero value means present), then the definition.
template <class Ptr, class Make>
bool ReadDefinition(cDataFile& file, Ptr& ptr, Make make, const char* what) {
  // Any non-zero value means a definition follows.
  uint32_t present = 0;
  if (!file.ReadLayoutWord(present, what)) return false;
  // The old definition is dropped first, so an absent flag leaves none behind.
  ptr.reset();
  if (!present) return true;
  make(ptr);
  return ptr->Read(file);
}

template <class Ptr>
bool WriteDefinition(cDataFile& file, Ptr& ptr) {
  // Writes the presence flag as 1 or 0. An absent definition counts as written.
  file.WriteU32(ptr ? 1 : 0);
  return !ptr || ptr->Write(file);
}

}  // namespace

cEdCommand::cEdCommand() { Reset(); }

// The base part is default-constructed. Every field is then set through the assignment below.
cEdCommand::cEdCommand(const cEdCommand& other) : cRecord() { *this = other; }

cEdCommand& cEdCommand::operator=(const cEdCommand& other) {
  if (this == &other) return *this;
  nSet = other.nSet;
  nType = other.nType;
  Values = other.Values;
  strText = other.strText;
  // The movement and shot definitions are copied through CopyEdMove and CopyEdShot rather than
  // shared.
  CopyEdMove(pMove, other.pMove);
  CopyEdShot(pShot, other.pShot);
  nTime = other.nTime;
  nTimeClone = other.nTimeClone;
  bWithNext = other.bWithNext;
  nSound = other.nSound;
  bSoundInView = other.bSoundInView;
  nAnime = other.nAnime;
  Flows = other.Flows;
  return *this;
}

cEdCommand::~cEdCommand() = default;

void cEdCommand::Reset() {
  ResetFields();
  pMove.reset();
  pShot.reset();
  Values.clear();
  Flows.clear();
  // The one non-zero default after the reset.
  bSoundInView = 1;
}

void cEdCommand::RegisterFields(uint32_t) {
  RegisterNoFields();
  REG(nSet);
  REG(nType);
  REG(nTime);
  REG(nTimeClone);
  REG(bWithNext);
  REG(nSound);
  REG(bSoundInView);
  REG(nAnime);
  REG(strText);
}

bool cEdCommand::Read(cDataFile& file) {
  if (!cRecord::Read(file) || !ReadDefinition(file, pMove, NewEdMove, "movement flag") ||
      !ReadDefinition(file, pShot, NewEdShot, "shot flag") || !ReadFlowList(Flows, file))
    return false;
  // The watcher is told the set and type before the parameter list is read.
  if (pReadWatcher) pReadWatcher->CommandKindRead(file, nSet, nType);
  if (!ReadIntList(file, Values, "Values", kMaxParameters)) return false;
  // Upgrade runs before TableEntry, since the table is indexed by today's type numbering.
  if (file.Version() < kDataVersion) Upgrade(file.Version());
  // An unknown type has no parameter count to size its parameters by: they stay
  // as read.
  if (!TableEntry())
    ReportLog("%s : command of set %d and type %d is not known; its %d parameters are kept as read",
              file.Path().c_str(), nSet, nType, Values.Count());
  if (!KeepTestPlayFlows()) RemoveTestPlayFlows(Flows);
  Validate();
  return true;
}

bool cEdCommand::Write(cDataFile& file) {
  Validate();
  if (!cRecord::Write(file) || !WriteDefinition(file, pMove) || !WriteDefinition(file, pShot) ||
      !WriteRecordList(file, Flows))
    return false;
  // Values come after the flows, as Read reads them.
  WriteIntList(file, Values);
  return true;
}

const cLabelItem* cEdCommand::TableEntry() const {
  // The character set uses CommandTable and the item set its own table. Any other set, or a type
  // past its table, has no entry.
  if (nSet == kCharaSet && nType < kCharaCommandTypes) return &CommandTable()[nType];
  if (nSet == kItemSet && nType < kItemCommandTypes) return &ItemCommandTable()[nType];
  return nullptr;
}

int cEdCommand::CharaType() const {
  if (nSet == kCharaSet) return nType;
  // An item command maps to its character-set equivalent. Any other set gives -1.
  if (nSet == kItemSet) return CharaTypeOfItemCommand(nType);
  return -1;
}

void cEdCommand::Dump(cDumpWriter& out) {
  cRecord::Dump(out);
  const cLabelItem* entry = TableEntry();
  out.String("typeLabel", entry ? entry->strLabel : std::string());
  out.NumberList("Values", Values);
  if (pMove) {
    out.Line("pMove %s", pMove->ClassName());
    out.Indent(1);
    pMove->Dump(out);
    out.Indent(-1);
  } else {
    out.Line("pMove = none");
  }
  if (pShot) {
    out.Line("pShot %s", pShot->ClassName());
    out.Indent(1);
    pShot->Dump(out);
    out.Indent(-1);
  } else {
    out.Line("pShot = none");
  }
  out.RecordList("Flows", Flows);
}

bool ReadCommandList(cVector<cEdCommand>& list, cDataFile& file) {
  // Passes a cap of 65536 commands and a minimum of 24 bytes per command.
  return ReadRecordList<cEdCommand>(file, list, "Commands", kMaxCommands, kMinCommandBytes);
}
