// A character's flow states: built from its definition copy (loops unrolled,
// movement and jump commands prepared, animation lead-ins scheduled), re-pointed,
// copied and deleted; and the per-step loop over them.
#include <algorithm>
#include <climits>

#include "app/base/int_range.h"
#include "app/base/report_log.h"
#include "chara/chara.h"
#include "chara/move_prepare.h"
#include "data/flow.h"
#include "data/project_globals.h"

// Callers index the group arrays with this result only when it is above 0, so a group byte of 0 or
// above 26 never reaches them.
int FlowGroup(const cEdFlow& flow) { return flow.nGroup >= 1 && flow.nGroup <= 26 ? flow.nGroup : 0; }

namespace {

bool IsLoop(const cEdCommand& c) {
  return (c.nSet == cEdCommand::kCharaSet && c.nType == 39) || (c.nSet == cEdCommand::kItemSet && c.nType == 24);
}

// The frames of an animation's timed part: every frame before the first one that
// holds (its no-interrupt flag), at 6 frames per tenth of a second.
int64_t AnimeFrames(int anime) {
  // An index outside the animation list gives 0 frames, so the command's lead-in starts at the
  // command itself. Example: durations 2 and 3 before a no-interrupt frame give (2 + 3) * 6 = 30.
  if (anime < 0 || anime >= Database.AnimeList.Count()) return 0;
  int64_t t = 0;
  for (const cEdAnimeFrame& f : Database.AnimeList[static_cast<size_t>(anime)].Frames) {
    if (f.bNoInterrupt) break;
    t += static_cast<int64_t>(f.nDuration) * 6;
  }
  return t;
}

}  // namespace

// Unrolls the first loop found. Value 0 is the repeat count and value 1 is how many following
// commands it covers, cut to those that exist. The covered run is inserted repeat - 1 more times
// right after the loop, then the loop itself is erased. Example: [loop(3, 2), a, b, c] becomes [a,
// b, a, b, a, b, c]. A repeat of 0 or 1, or a cover of 0 or less, just drops the loop and keeps
// the covered commands once.
int ExpandLoopCommands(cVector<cEdCommand>& commands) {
  const auto it = std::find_if(commands.begin(), commands.end(), IsLoop);
  if (it == commands.end()) return 0;
  const int at = static_cast<int>(it - commands.begin());
  const cEdCommand& loop = *it;
  // Fewer than two values meets the checked access, as a damaged list should.
  const int64_t repeat = loop.Values.At(0);
  int64_t cover = std::min<int64_t>(loop.Values.At(1), commands.Count() - at - 1);
  if (cover > 0 && repeat > 1) {
    const int64_t room = kMaxExpandedCommands - commands.Count();
    int64_t copies = repeat - 1;
    // Example: 4000 commands, a cover of 10 and a repeat of 20 want 190 copied commands but have
    // room for 96, so 9 copies are made.
    if (copies * cover > room) {
      ReportLog("Loop %d x %d cut to %d commands", ClampToInt(repeat), ClampToInt(cover),
                kMaxExpandedCommands);
      copies = room > 0 ? room / cover : 0;
    }
    // The covered commands are copied first because inserting a range of a vector into itself is
    // not allowed, and each insert may move its storage. The loop stays at index at, so the erase
    // below still removes it.
    const cVector<cEdCommand> part(commands.begin() + at + 1, commands.begin() + at + 1 + cover);
    for (int64_t k = 0; k < copies; ++k)
      commands.insert(commands.begin() + at + 1, part.begin(), part.end());
  }
  commands.erase(commands.begin() + at);
  return 1;
}

void ExpandAllLoopCommands(cVector<cEdCommand>& commands) {
  // Each pass erases one loop command; loops inside a copied part are unrolled on later passes.
  while (ExpandLoopCommands(commands)) {
  }
}

// With add 0 the given flows replace all of this character's flows, and the states are rebuilt
// from scratch. Otherwise the flows are inserted at index, and an index below 0 or past the end
// appends them (3 flows, index 5: first = 3). Only the flows from first to first + given are
// prepared, and given is returned.
int cChara::BuildFlowStates(const cVector<cEdFlow>& flows, int add, int index) {
  const int given = flows.Count();
  int first = 0;
  if (add == 0) {
    if (&flows != &m_Def.Flows) m_Def.Flows = flows;
    m_FlowStates.clear();
    m_FlowStates.resize(m_Def.Flows.size());
  } else {
    first = index < 0 || index > m_Def.Flows.Count() ? m_Def.Flows.Count() : index;
    const cVector<cEdFlow> copy = flows;  // the list may be this character's own
    m_Def.Flows.insert(m_Def.Flows.begin() + first, copy.begin(), copy.end());
    m_FlowStates.insert(m_FlowStates.begin() + first, copy.size(), cFlowRun());
  }
  const cStageTiming t = StageData.Timing();
  for (int f = first; f < first + given; ++f) {
    cEdFlow& flow = m_Def.Flows[static_cast<size_t>(f)];
    ExpandAllLoopCommands(flow.Commands);
    cFlowRun& run = m_FlowStates[static_cast<size_t>(f)];
    // Serials stay distinct while indices shift on insert and delete. Overlays keep the serial as
    // nFlowKey, and EndFlowAnimes finds a flow's animations by it.
    run.nSerial = m_nFlowSerial++;
    run.Commands.resize(flow.Commands.size());
    int64_t start = 0;  // the start step of each command: the non-instant times before it
    for (size_t i = 0; i < flow.Commands.size(); ++i) {
      cEdCommand& cmd = flow.Commands[i];
      cCommandRun& c = run.Commands[i];
      c.pCommand = &cmd;
      c.nTime = CommandSteps(cmd.nTime, cmd.nTimeClone, m_nClone, t.nSteps);
      if (cmd.pMove) {
        const cEdMove& m = *cmd.pMove;
        // Example: nSpeed 30, clone 0 and dSteps 2 give 30 * 0.1 / 2 = 1.5 per step.
        c.dSpeed = (m.nSpeed + static_cast<double>(m_nClone) * m.nSpeedClone) * 0.1 / t.dSteps;
        c.nDirection = m.nDirection;
        if (m.bInertia) c.dMaxSpeed = m.nMaxSpeed * 0.1 / t.dSteps;
      }
      if (cmd.nSet == cEdCommand::kCharaSet) PrepareMoveCommand(*this, c);
      if (cmd.nAnime != 0) {
        const int64_t T = AnimeFrames(cmd.nAnime), N = t.nSteps;
        cFlowRun::cLeadIn e;
        e.nAnime = cmd.nAnime;
        e.nCommandFrames = ClampToInt(c.nTime / N);
        // Only commands of types 10 and 12 keep their holding frame at its own length in
        // StartFlowAnimes.
        e.bHold = cmd.nType == 10 || cmd.nType == 12 ? 0 : 1;
        // The animation's timed part is scheduled to end as the command starts, so it begins T * N
        // steps earlier. If the flow has not run that long, the animation starts with the flow and
        // skips the frames already over. Example: T 30, N 1 and start 50 give start step 20 and
        // length 30; start 10 gives start step 0, skip 20 and length 10.
        if (start >= T * N) {
          e.nStartStep = ClampToInt(start - T * N);
          e.nLength = ClampToInt(T);
        } else {
          const int64_t k = std::min((T * N - start) / N, T);
          e.nSkip = ClampToInt(k);
          e.nLength = ClampToInt(T - k);
        }
        run.LeadIns.push_back(e);
      }
      // Instant commands run together with the next one, so they add no time to the start steps
      // after them.
      if (!cmd.bWithNext) start += c.nTime;
    }
    // Added while its keys are held, a flow waits for them to be let go first.
    if (add == 1 && flow.bKeyRepeat == 0) run.bKeyHeld = 1;
  }
  // Inserting into or assigning the definition's flows may move them, so every state's pointers
  // and indices are set again, not just those of the new flows.
  RepointFlowStates();
  return given;
}

// States and definition flows are paired by index, so both lists must be in the same order. The
// trigger mask lets RunTriggeredFlows skip a trigger in 0 to 31 that no flow waits for. Example:
// flows of triggers 0 and 3 give 0b1001. A trigger outside that range sets no bit and is never
// skipped by the mask.
void cChara::RepointFlowStates() {
  for (int i = 0; i < m_FlowStates.Count() && i < m_Def.Flows.Count(); ++i) {
    cFlowRun& run = m_FlowStates[static_cast<size_t>(i)];
    cEdFlow& flow = m_Def.Flows[static_cast<size_t>(i)];
    run.nFlowIndex = i;
    run.pFlow = &flow;
    run.pOwner = this;
    run.KeyConditions.clear();
    for (cEdKeyCondition& k : flow.KeyConditions) run.KeyConditions.push_back(&k);
    for (size_t c = 0; c < run.Commands.size() && c < flow.Commands.size(); ++c)
      run.Commands[c].pCommand = &flow.Commands[c];
  }
  m_nFlowTriggers = 0;
  for (const cFlowRun& run : m_FlowStates) {
    const int trigger = run.pFlow ? run.pFlow->nTrigger : -1;
    if (trigger >= 0 && trigger < 32) m_nFlowTriggers |= 1u << trigger;
  }
}

// The copied states still point into the source character's definition until they are re-pointed.
// They are matched to this character's flows by index.
void cChara::CopyFlowStates(const cVector<cFlowRun>& source) {
  m_FlowStates = source;
  RepointFlowStates();
}

// A bad index is reported and changes nothing. The flow is stopped first so that its group is
// marked ended, and its animations are ended by serial.
void cChara::DeleteFlow(int index) {
  if (index < 0 || index >= m_FlowStates.Count() || index >= m_Def.Flows.Count()) {
    ReportBadIndex('V', index, m_FlowStates.Count(), static_cast<int>(sizeof(cFlowRun)));
    return;
  }
  cFlowRun& run = m_FlowStates[static_cast<size_t>(index)];
  run.Stop(*this);
  EndFlowAnimes(run.nSerial);
  m_Def.Flows.erase(m_Def.Flows.begin() + index);
  m_FlowStates.erase(m_FlowStates.begin() + index);
  RepointFlowStates();
}

// Id 0 deletes every flow together with all overlays and returns 0. Any other id deletes each flow
// with that id and returns the index of the first one deleted, or -1 when none matched.
int cChara::DeleteFlowsById(int id) {
  if (id == 0) {
    for (cFlowRun& run : m_FlowStates) run.Stop(*this);
    m_Def.Flows.clear();
    m_FlowStates.clear();
    m_nFlowTriggers = 0;
    m_Overlays.clear();
    return 0;
  }
  int first = -1;
  for (int i = 0; i < m_FlowStates.Count() && i < m_Def.Flows.Count();) {
    if (m_Def.Flows[static_cast<size_t>(i)].nID != id) {
      ++i;
      continue;
    }
    if (first < 0) first = i;
    // There is no increment after a delete, because the next flow has moved into index i. Example:
    // ids 5, 7, 5 with id 5 delete index 0, then index 1, and return 0.
    DeleteFlow(i);
  }
  return first;
}

void cChara::ResetFlowLatches() {
  for (cFlowRun& run : m_FlowStates) run.bTriggerLatch = run.bStartedLatch = 0;
  std::fill(m_GroupStarted.begin(), m_GroupStarted.end(), 0);
}

void cChara::StartFlowAnimes() {
  for (cFlowRun& run : m_FlowStates) {
    if (!run.bRunning || run.bPaused) continue;
    for (const cFlowRun::cLeadIn& e : run.LeadIns) {
      // A lead-in fires on the step whose count equals its start step. Start sets nStepsRun back
      // to 0, so each lead-in fires once per run of the flow.
      if (e.nStartStep != run.nStepsRun) continue;
      if (e.nAnime < 0 || e.nAnime >= AnimeSequences.Count()) continue;
      cAnimeOverlay o;
      o.Anime.m_Sequences.assign(1, AnimeSequences[static_cast<size_t>(e.nAnime)]);
      o.Anime.Set(0, 1);
      // Frame counts from the animation file reach the top of the int range: the
      // timer and the held frame saturate there instead of wrapping round.
      o.Anime.m_nTimer = ClampToInt(int64_t{o.Anime.m_nTimer} + e.nSkip);
      o.bLeadIn = 1;
      o.nCountdown = e.nLength;
      o.nFrames = e.nCommandFrames;
      o.nFlowKey = run.nSerial;
      // The first holding frame is stretched to cover the command's remaining frames; a command of
      // 5 frames adds 4.
      if (e.nCommandFrames > 1 && e.bHold) {
        for (ANIMESTEP& s : o.Anime.m_Sequences[0]) {
          if (!s.bNoInterrupt) continue;
          s.nFrames = ClampToInt(int64_t{s.nFrames} + e.nCommandFrames - 1);
          break;
        }
      }
      m_Overlays.push_back(o);
    }
  }
}

// While dying, only flows with trigger 3 step. Flows with no commands are stopped without
// stepping. The loop leaves early with 1 when the character vanished under stopOnVanish, or when,
// outside dying, a flow other than trigger 3 left its HP at 0 or below; later flows then miss this
// step.
int cChara::StepFlowStates(int dying, int stopOnVanish) {
  for (size_t i = 0; i < m_FlowStates.size(); ++i) {
    cFlowRun& run = m_FlowStates[i];
    if (!run.bRunning) continue;
    if (run.Commands.empty()) {
      run.Stop(*this);
      continue;
    }
    const int trigger = run.pFlow ? run.pFlow->nTrigger : 0;
    if (run.bPaused || run.bStoppedForGood || (dying && trigger != 3)) continue;
    if (run.Step()) run.Stop(*this);
    if (stopOnVanish && m_bVanish) return 1;
    if (!dying && trigger != 3 && m_nHP <= 0) return 1;
  }
  return 0;
}

void cChara::EndFlowStep() {
  // Marked flows are removed here instead of inside StepFlowStates, whose index loop would skip
  // the flow that moves into a deleted slot.
  if (m_bFlowsToDelete) {
    for (int i = 0; i < m_FlowStates.Count();) {
      if (m_FlowStates[static_cast<size_t>(i)].bDelete) {
        DeleteFlow(i);
      } else {
        ++i;
      }
    }
    m_bFlowsToDelete = 0;
  }
  // A group ended during the step stays busy until here, so no trigger-0 flow of that group starts
  // again within the same step.
  if (m_bGroupEnded) {
    for (int g = 0; g < m_GroupEnded.Count() && g < m_GroupBusy.Count(); ++g) {
      if (!m_GroupEnded[static_cast<size_t>(g)]) continue;
      m_GroupBusy[static_cast<size_t>(g)] = 0;
      m_GroupEnded[static_cast<size_t>(g)] = 0;
    }
    m_bGroupEnded = 0;
  }
}
