// The commands that act on the stage and on other characters: stage clear, game
// wait, message, target, the second status operation, vanish and take item. Item
// commands run the same bodies.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <list>
#include <string>

#include "app/base/int_range.h"
#include "app/base/message_box.h"
#include "app/base/play_trace.h"
#include "app/base/report_log.h"
#include "app/base/thread.h"
#include "app/sound/sound_effects.h"
#include "chara/chara.h"
#include "chara/chara_search.h"
#include "chara/command_handlers.h"
#include "chara/play_objects.h"
#include "chara/player.h"
#include "chara/shot.h"
#include "chara/stage_chara.h"
#include "chara/status.h"
#include "data/command.h"
#include "data/item_def.h"
#include "data/project_globals.h"
#include "data/world_map.h"
#include "platform/sjis.h"
#include "stage/held_play.h"
#include "stage/item_taking.h"
#include "stage/message_text.h"
#include "stage/stage_scene.h"

namespace {

// The sound effect played when a held message opens waiting for a key.
constexpr int kSeMessageOpens = 11;

// A value of the command through the checked access: a list too short reports,
// closes the game and reads element 0.
int Value(const cEdCommand& c, int index) { return const_cast<cEdCommand&>(c).Values.At(index); }

// A character vanishing by command: the player loses its HP, any other character
// is removed without dying at the play step's next sweep.
void VanishByCommand(cChara& c, const cChara& actor, cStageScene& scene) {
  if (c.IsPlayer())
    c.m_nHP = 0;
  else
    c.m_bVanish = 1;
  // The status-death flag is raised only when the vanishing character is not the one running the
  // command.
  if (&c != &actor) scene.m_bStatusDeath = 1;
}

// Finds the entry by address and erases the first match; if it has already gone, the list is left
// as it is.
void RemoveMessage(std::list<cMessage>& list, const cMessage* message) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (&*it != message) continue;
    list.erase(it);
    return;
  }
}

// The text with its extension cut and a full stop in its place.
std::string StageStem(const std::string& path) {
  // A dot counts only after the last separator: "a\b.stg" gives "a\b.", while "dir.x/stage" has no
  // extension and gives "dir.x/stage.".
  const size_t dot = path.find_last_of('.');
  const size_t sep = path.find_last_of("\\/");
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep)) return path + ".";
  return path.substr(0, dot + 1);
}

}  // namespace

// Value 0 chooses the next stage: 0 the next part, 1 the part in value 1, 2 the stage file named
// by the text, 3 part 0; any other value leaves the scene's next part and stage unchanged. Returns
// 1 when a scene exists, 0 otherwise.
int ExecStageClear(cChara&, cEdCommand& command) {
  cStageScene* scene = StageScene();
  if (!scene) return 0;
  switch (Value(command, 0)) {
    case 0:
      // Adds in 64 bits, so the largest part number saturates instead of wrapping.
      scene->m_nNextPart = ClampToInt(int64_t{SaveData.nPart} + 1);
      scene->m_strNextStage.clear();
      break;
    case 1:
      scene->m_nNextPart = Value(command, 1);
      scene->m_strNextStage.clear();
      break;
    case 2:
      scene->m_nNextPart = SaveData.nPart;
      if (command.strText.empty()) {
        // An empty text reports an error with an empty name and clears the next stage.
        PlayErrorBoxf(SJ("ステージファイル %s が不正です。\nステージファイルとして認識できません。"), "");
        scene->m_strNextStage.clear();
      } else {
        // The command's own text keeps the change, as the stage-clear phase reads it.
        command.strText = StageStem(command.strText);
        scene->m_strNextStage = command.strText;
      }
      break;
    case 3:
      scene->m_nNextPart = 0;
      scene->m_strNextStage.clear();
      break;
    default:
      break;
  }
  // Values 2 to 4 move the map marker. With a map 10 wide, an X of 15 becomes 9; a map of width 0
  // clamps to 0.
  if (Value(command, 2)) {
    // A position beyond the map would put the marker off it.
    SaveData.PutOnMapCell(std::clamp(Value(command, 3), 0, std::max(WorldMap.nWidth - 1, 0)),
                          std::clamp(Value(command, 4), 0, std::max(WorldMap.nHeight - 1, 0)));
    SaveData.nMapDir = 0;
  }
  // Values 5 to 8 set the start position. A facing of 2 copies player one's current facing, or 0
  // when there is no player.
  if (Value(command, 5)) {
    SaveData.bStartPos = 1;
    SaveData.nStartX = Value(command, 6);
    SaveData.nStartY = Value(command, 7);
    int facing = Value(command, 8);
    if (facing == 2) facing = PlayerOne() ? PlayerOne()->m_nFacing : 0;
    SaveData.nStartDir = facing;
  } else {
    SaveData.bStartPos = 0;
  }
  PlayTraceEvent("stage_clear", {{"kind", Value(command, 0)}, {"next", scene->m_nNextPart}});
  return 1;
}

// Value 0 is in sixths of the frame count: 5 gives 30 frames. The command always returns 0.
int ExecGameWait(cChara&, cEdCommand& command) {
  cStageScene* scene = StageScene();
  if (!scene) return 0;
  const int frames = ClampToInt(int64_t{Value(command, 0)} * 6);
  // The wait's own entry in the message list holds the frames while play is held.
  scene->m_Messages.emplace_back(cMessage::kTimed, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, cMessage::kTimedDisplay,
                                 frames, 1, 0, 0, 0, 0, 0, 0, 0, 0);
  const cMessage* entry = &scene->m_Messages.back();
  scene->m_PauseWait.Set(cPauseWait::kWait, 0, frames, 0);
  HoldPlay(thPause, &PauseThreadProc, scene, false);
  // The entry is removed by address once HoldPlay returns; RemoveMessage does nothing if it has
  // already gone.
  RemoveMessage(scene->m_Messages, entry);
  return 0;
}

// With an id (value 12), the live message with that id is sought. Close (value 15) erases it, and
// does nothing when there is no id or no match. Otherwise the new text is measured: a text window
// of the same size is updated in place, while any other is erased and the new one is inserted
// where it stood, keeping the list order.
int ExecMessage(cChara& actor, cEdCommand& command, int chain) {
  cStageScene* scene = StageScene();
  if (!scene || scene->m_bQuit.load()) return 0;
  std::list<cMessage>& list = scene->m_Messages;
  const int hasId = Value(command, 12), id = Value(command, 13), close = Value(command, 15);
  auto place = list.end();
  cMessage* reused = nullptr;
  if (hasId) {
    auto found = std::find_if(list.begin(), list.end(),
                              [id](const cMessage& m) { return m.m_bHasId && m.m_nId == id && !m.m_bEnded; });
    if (found != list.end()) {
      if (close) {
        list.erase(found);
        return 0;
      }
      std::string text = command.strText;
      // Variables are expanded here only to measure the size; value 9 is also passed on with the
      // message.
      if (Value(command, 9)) ExpandMessageVariables(text);
      int w = 0, h = 0;
      MeasureMessageText(text, &w, &h);
      if (w == found->m_nWidth && h == found->m_nHeight && found->m_nKind == cMessage::kText)
        reused = &*found;
      else
        place = list.erase(found);
    } else if (close) {
      return 0;
    }
  } else if (close) {
    return 0;
  }

  const int position = Value(command, 0);
  // Value 17 forces a single frame; otherwise value 7 is multiplied by 6, so 4 gives 24 frames.
  const int frames = Value(command, 17) ? 1 : ClampToInt(int64_t{Value(command, 7)} * 6);
  int follow = 0;
  // Positions 1 to 3 follow the actor and 4 to 6 follow player one; any other position follows
  // nobody (0).
  if (position >= 1 && position <= 3) follow = actor.m_nId;
  else if (position >= 4 && position <= 6 && PlayerOne()) follow = PlayerOne()->m_nId;
  const int duration = Value(command, 6), hold = Value(command, 8);
  const char* text = command.strText.c_str();
  cMessage* shown = reused;
  if (reused) {
    reused->Set(cMessage::kText, text, 0, 0, 0, position, Value(command, 1), Value(command, 2), Value(command, 3),
                Value(command, 4), Value(command, 5), Value(command, 10), duration, frames, hold, follow, chain,
                Value(command, 9), Value(command, 11), Value(command, 16), Value(command, 14), hasId, id, 1);
  } else {
    auto it = list.emplace(place, cMessage::kText, text, 0, 0, 0, position, Value(command, 1), Value(command, 2),
                           Value(command, 3), Value(command, 4), Value(command, 5), Value(command, 10), duration,
                           frames, hold, follow, chain, Value(command, 9), Value(command, 11), Value(command, 16),
                           Value(command, 14), hasId, id);
    shown = &*it;
  }
  PlayTraceEvent("message", {{"id", hasId ? id : -1}, {"hold", hold}, {"duration", duration}});
  // A message that is not held stays in the list and the command returns at once.
  if (!hold) return 0;
  // A timed display waits for its frames; any other duration waits for a key.
  if (duration == cMessage::kTimedDisplay) {
    scene->m_PauseWait.Set(cPauseWait::kMessage, 0, frames, chain);
  } else {
    // A held window shown "until the stage ends" waits for a key like the first
    // kind: holding until the stage ends would hold for good.
    scene->m_PauseWait.Set(cPauseWait::kMessage, 1, 0, chain);
    if (duration == cMessage::kUntilKey && !chain) PlaySE(kSeMessageOpens);
  }
  HoldPlay(thPause, &PauseThreadProc, scene);
  // The message shown by this command is removed after the hold, whether it was reused or newly
  // inserted.
  RemoveMessage(list, shown);
  return 0;
}

// Values 4 to 13 build the search filter. Value 0 picks the target: 0 player one, 1 the actor
// itself, 2 the nearest to the actor's centre, 3 the first match; any other value finds nothing.
int ExecSetTarget(cChara& actor, cEdCommand& command) {
  cStageScene* scene = StageScene();
  if (!scene) return 0;
  cSearchFilter filter;
  filter.bExcludeIdentity = Value(command, 4);
  filter.nIdentity = actor.m_nId;
  filter.bSkipInvincible1 = Value(command, 5);
  filter.bSkipInvincible2 = Value(command, 6);
  filter.bSkipBlock = Value(command, 7);
  filter.bById = Value(command, 8);
  filter.nId = Value(command, 9);
  filter.bByVariable = Value(command, 10);
  filter.nVariableIndex = Value(command, 11);
  filter.nValue = Value(command, 12);
  filter.nOperator = Value(command, 13);
  const int force = Value(command, 1), everyForce = Value(command, 2), scope = Value(command, 3);

  cChara* candidate = nullptr;
  switch (Value(command, 0)) {
    case 0:
      candidate = PlayerOne();
      break;
    case 1:
      candidate = &actor;
      break;
    case 2: {
      const cSearchFacts me = SearchFactsOf(actor);
      if (!everyForce) {
        candidate = FindNearestChara(me.nCentreX, me.nCentreY, scene->m_CharaGroups.At(force), scope, filter);
        break;
      }
      // Across every force, the nearest match in each non-empty group is taken, then the nearest
      // among those winners, with the filter applied again.
      std::list<cChara*> winners;
      for (const std::list<cChara*>& group : scene->m_CharaGroups) {
        if (group.empty()) continue;
        if (cChara* w = FindNearestChara(me.nCentreX, me.nCentreY, group, scope, filter)) winners.push_back(w);
      }
      candidate = FindNearestChara(me.nCentreX, me.nCentreY, winners, scope, filter);
      break;
    }
    case 3:
      if (!everyForce) {
        candidate = FindFirstChara(scene->m_CharaGroups.At(force), filter);
        break;
      }
      for (const std::list<cChara*>& group : scene->m_CharaGroups) {
        if (group.empty()) continue;
        // Stops at the first group, in list order, that yields a match.
        if ((candidate = FindFirstChara(group, filter))) break;
      }
      break;
    default:
      break;
  }
  // Value 14 decides what happens with the result: 0 always sets it, so nothing found clears the
  // target; 1 sets it only when something was found; any other value leaves the target unchanged.
  const int whenNone = Value(command, 14);
  if (whenNone == 0 || (whenNone == 1 && candidate)) actor.SetTarget(candidate);
  return 0;
}

int ExecStatusOperation2(cChara& actor, cEdCommand& command) {
  cStageScene* scene = StageScene();
  if (!scene) return 0;
  const int object = Value(command, 0), item = Value(command, 1), v = Value(command, 2);
  // Object 2 is the stage: item 0 turns X auto scroll on or off and item 1 does the same for Y,
  // each at the stage's speed; any other item does nothing.
  if (object == 2) {
    const double steps = StageData.Timing().dSteps;
    if (item == 0) {
      StageData.bAutoScrollX = v;
      scene->m_ScrollX.SetAutoScroll(v, StageData.nAutoScrollSpeedX, steps);
    } else if (item == 1) {
      StageData.bAutoScrollY = v;
      scene->m_ScrollY.SetAutoScroll(v, StageData.nAutoScrollSpeedY, steps);
    }
    return 0;
  }
  // Object 0 is the actor and 1 its target; any other object, or a null target, does nothing.
  cChara* o = object == 1 ? actor.m_pTarget : object == 0 ? &actor : nullptr;
  if (!o) return 0;
  switch (item) {
    case 0:
      VanishByCommand(*o, actor, *scene);
      break;
    case 1:
      o->m_Def.bTransparent = static_cast<int8_t>(v);
      break;
    case 2:
      o->m_Def.bFixedFacing = static_cast<int8_t>(v);
      break;
    case 3:
      // Flight changes only for a player; other characters ignore it.
      if (o->IsPlayer()) static_cast<cPlayer*>(o)->ChangeFlight(v);
      break;
    case 4:
      o->m_Def.nInvincible = static_cast<int8_t>(v);
      break;
    case 5: {
      // A scale outside 1 to 10 would size the hit boxes to nothing or past the grid.
      const int scale = std::clamp(v, 1, 10);
      // SetScale receives the old scale before nGiant is overwritten: going from 2 to 5 passes (5,
      // 2). A value of 0 becomes 1 and 15 becomes 10.
      o->SetScale(scale, o->m_Def.nGiant);
      o->m_Def.nGiant = static_cast<int8_t>(scale);
      break;
    }
    case 6:
      o->m_Def.bScrollSync = static_cast<uint8_t>(v);
      // Sets both the definition and the live flag.
      o->m_bScrollSync = v;
      break;
    default:
      break;
  }
  return 0;
}

int ExecVanish(cChara& actor, cEdCommand& command) {
  cStageScene* scene = StageScene();
  if (!scene) return 0;
  const int force = Value(command, 1);
  // Only value 2 equal to 1 takes the whole force; anything else takes only what is in view.
  const bool whole = Value(command, 2) == 1;
  if (Value(command, 0) == 0) {
    for (cChara* c : scene->m_CharaGroups.At(force))
      if (c && InPlay(*c) && c->m_bActive && (whole || c->IsInView())) VanishByCommand(*c, actor, *scene);
  } else if (Value(command, 0) == 1) {
    cShotGroup& group = scene->m_ShotGroups.At(force);
    for (size_t place = 0; place < group.Places(); ++place) {
      cShot* s = group.At(place);
      if (!s || !s->m_bActive || !(whole || s->IsInView())) continue;
      // While the shots are being walked, a shot is only marked spent so the walk keeps its place;
      // otherwise it leaves its group and the scene's shot store at once.
      if (scene->m_bWalkingShots) {
        scene->MarkShotSpent(*s);
        continue;
      }
      group.remove(s);
      scene->m_Shots.erase(*s);
    }
  }
  return 0;
}

int ExecTakeItem(cChara&, cEdCommand& command) {
  cStageScene* scene = StageScene();
  cPlayer* player = PlayerOne();
  const int palette = Value(command, 0);
  // Only the two palettes exist; another value takes nothing.
  if (!scene || !player || (palette != 0 && palette != 1)) return 0;
  const int index = Value(command, 1);
  const cEdItem* def = FindItemDefinition(palette + 1, index);
  if (!def) {
    // An entry that the palette does not hold takes nothing (not its entry 0).
    ReportLog("Take item: palette %d has no item %d", palette, index);
    return 0;
  }
  // The result of running the item's commands as player one becomes the scene's result request.
  scene->m_nResultRequest = player->RunItemCommands(def->Commands);
  return 0;
}
