// The sweep base's characters, blocks and items, added to the demo's common
// palette: together they run every command, trigger and condition of the game.
#include <cstdio>

#include "data/palette.h"
#include "data/project_globals.h"
#include "data/data_folders.h"
#include "platform/sjis.h"
#include "tools/make_demo/demo_palette_entries.h"
#include "tools/make_demo/sweep_base.h"
#include "tools/make_demo/sweep_commands.h"
#include "tools/make_demo/sweep_palette.h"

namespace demo {

cEdChara SweepChara(const char* name, int graphic, int force) {
  cEdChara c;
  c.strName = name;
  c.nOperator = 1;
  c.nPassValue = static_cast<int8_t>(force);
  c.nGraphicKind = 1;
  c.nGraphic = static_cast<int16_t>(graphic);
  c.mhp = 50;
  c.nActivityRange = 3;  // acts wherever the view is
  c.nInvincible = 2;
  // Copies a thousand dots apart: with the copy count swept to its end, each
  // character gets the copies its stage has room for (one or two on the hall) and
  // the rest are left out beyond the outer edge, instead of a hundred copies of
  // every character stacked on one spot (a play of half an hour under the
  // sanitizers). The copy count's own cases and its corners with the step still
  // reach both paths.
  c.nSpawnStepX = 1024;
  return c;
}

namespace {

cEdCommand StraightTo(int tenths, int x, int y, int coordRef) {
  return WithMove(2, tenths, [&](cEdMove& m) {
    m.nMoveMode = 1;
    m.nTargetX = static_cast<int16_t>(x);
    m.nTargetY = static_cast<int16_t>(y);
    m.nTargetOffsetX = 4;
    m.nCoordRef = static_cast<uint8_t>(coordRef);
    m.nSpeed = 20;
    m.bStopAtTarget = 1;
  });
}

// Runs with the stick, jumps (a held key, then by its run's speed), fires along
// its facing, swings a sword, fans shots that leave coins, flies and lands, warps
// ahead and summons a helper: each on a key of its own.
cEdChara SweepPlayerChara() {
  cEdChara c = SweepChara("sweep player", 1, kPlayerForce);
  c.nOperator = 0;
  c.nInvincible = 0;
  c.nFacing = 1;
  c.bFixedFacing = 0;
  c.mhp = 999999;
  c.msp = 50;
  c.bMarkShown = 1;
  c.mark = 2;
  c.nHitEffect = kHitEffect;
  c.Flows.push_back(KeyFlow({kStickLeft, 5, 6}, true, {Straight(kLeft, 25, 1)}));
  cEdFlow right = KeyFlow({kStickRight, 7, 8}, true, {Straight(kRight, 25, 1)});
  right.KeyConditions[0].bRelative = 1;
  c.Flows.push_back(right);
  c.Flows.push_back(KeyFlow({kButton1}, false, {Jump(1, 7, kSoundJump)}));
  cShotPlan shot;
  shot.graphic = 4;
  shot.speed = 80;
  shot.range = 24;
  shot.sound = kSoundShot;
  c.Flows.push_back(KeyFlow({kButton2}, false, {Shot(shot)}));
  // C: the sword; V: a fan of shots that leave coins where they hit.
  c.Flows.push_back(KeyFlow({13}, false, {WithShot(12, 0, [](cEdShot& s) {
                                           s.nMoveType = kSweepSword;
                                           s.nPower = 3;
                                           s.nEffect = kPlainEffect;
                                         })}));
  c.Flows.push_back(KeyFlow({14}, false, {WithShot(11, 0, [](cEdShot& s) {
                                           s.nCount = 3;
                                           s.nFormation = 1;
                                           s.nFormationParam[0] = 30;
                                           s.nGraphic = 5;
                                           s.nSpeed = 60;
                                           s.bRange = 1;
                                           s.nRange = 16;
                                           s.nPower = 1;
                                           s.nItemKind = 1;
                                           s.nItemIndex = kCoin;
                                           s.nEffect = kHitEffect;
                                         })}));
  // A: a jump whose height follows the run's speed; S: flight on, D: flight off.
  c.Flows.push_back(KeyFlow({15}, false, {Jump(2, 6)}));
  c.Flows.push_back(KeyFlow({16}, false, {StatusOp2(0, 3, 1)}));
  c.Flows.push_back(KeyFlow({17}, false, {StatusOp2(0, 3, 0)}));
  // F: a warp four half-blocks ahead, then a helper summoned beside.
  c.Flows.push_back(KeyFlow({18}, false,
                            {WithMove(20, 0, [](cEdMove& m) { m.nDistance = 4; }),
                             WithShot(14, 0, [](cEdShot& s) {
                               s.nCount = 1;
                               s.nPaletteIndex = kWalker;
                               s.nSummonFaction = 1;
                               s.bRange = 1;
                               s.nRange = 20;  // its lifetime
                               s.nOffsetX = -40;
                             })}));
  // Down and button 2 held together (every key of the condition): a shot upward.
  cEdFlow both = KeyFlow({kStickDown, kButton2}, false, {Shot(shot)});
  both.KeyConditions[0].nMode = 0;
  both.KeyConditions[0].bAnyLength = 0;
  both.KeyConditions[0].nMinFrames = 0;
  both.KeyConditions[0].nMaxFrames = 30;
  c.Flows.push_back(both);
  // Up then button 1 in sequence: exactly one key at a time.
  cEdFlow sequence = KeyFlow({kStickUp}, false, {RunCode("v2 = v2 + 1")});
  sequence.KeyConditions[0].nMode = 2;
  cEdKeyCondition next = sequence.KeyConditions[0];
  next.Keys.assign(cEdKeyCondition::kKeys, 0);
  next.Keys[kButton1] = 1;
  next.Keys[kStickUp] = 2;
  sequence.KeyConditions.push_back(next);
  sequence.nKeyGap = 10;
  c.Flows.push_back(sequence);
  return c;
}

// A special picture: 64-dot cells (own cell size) or 32-dot ones, every row flag
// of its animation set on.
cEdChara SpecialChara(const char* name, int picture, int set) {
  cEdChara c = SweepChara(name, picture, kPlatformForce);
  c.nGraphicKind = 4;
  c.nAnimeSet = static_cast<int16_t>(set);
  c.nFlight = 1;
  c.bFullCell = picture == kPlainSpecial;
  c.nInvincible = 1;
  c.nInvincibleColor = 3;
  c.nGraphicSub = 1;
  c.bMarkShown = 1;
  c.mark = 5;
  c.Flows.push_back(TriggerFlow(kAlways, {Straight(kUp, 5, 5), Straight(kDown, 5, 5)}));
  return c;
}

cEdChara RowsChara() {
  cEdChara c = SweepChara("rows", 6, kPlatformForce);
  c.nAnimeSet = kRowsAnimeSet;
  c.nGraphicSub = 2;
  c.nFlight = 1;
  c.bFullCell = 1;
  c.nInvincible = 2;
  c.nInvincibleColor = 7;
  c.Flows.push_back(TriggerFlow(kAlways, {Straight(kRight, 8, 10), Straight(kLeft, 8, 10)}));
  return c;
}

cEdChara LookChara(const char* name, int kind, int graphic) {
  cEdChara c = SweepChara(name, graphic, kPlatformForce);
  c.nGraphicKind = static_cast<int8_t>(kind);
  c.nFlight = 1;
  c.nGiant = 2;
  return c;
}

// All sixteen character effects on itself in turn, in the three modes, with the
// animation and picture changes between them.
cEdChara EffectShow() {
  cEdChara c = SweepChara("effects", 3, kPlatformForce);
  c.nFlight = 1;
  c.nGiant = 2;
  std::vector<cEdCommand> run;
  for (int k = 0; k < kCharaEffectEntries; ++k) {
    run.push_back(CharaEffect(kFirstCharaEffect + k, k % 3, 0));
    run.push_back(Wait(5));
  }
  run.push_back(Command(28, 0, {kFirstSweepAnime}));
  run.push_back(Command(27, 0, {kSecondAnimeSet}));
  run.push_back(Command(26, 0, {4, kOwnCellSpecial, 1}));
  run.push_back(Wait(5));
  run.push_back(Command(26, 0, {0, 2, 0}));
  run.push_back(Command(28, 0, {kFirstSweepAnime + 1}));
  run.push_back(Wait(5));
  run.push_back(Command(26, 0, {1, 3, 0}));
  run.push_back(Command(27, 0, {kRowsAnimeSet}));
  run.push_back(CharaEffect(0, 0, 0));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// The thirteen screen effects, the colour, background, picture, effect, sound,
// music and message commands, each in its ways.
cEdChara ScreenShow() {
  cEdChara c = SweepChara("screen", 4, kPlatformForce);
  c.nFlight = 1;
  std::vector<cEdCommand> run;
  for (int k = 0; k < kScrEffectEntries; ++k) {
    run.push_back(ScreenEffectRun(kFirstScrEffect + k, k % 3, 0));
    run.push_back(Wait(4));
  }
  run.push_back(ScreenEffectRun(kFirstScrEffect + 2, 0, 1));  // repeating, until the next
  run.push_back(Command(33, 0, {255, 0, 0, 50, 0, 0, 0, 0}));
  run.push_back(Wait(3));
  run.push_back(Command(33, 0, {0, 0, 255, 30, 1, 4, 0, 0}));
  run.push_back(ScreenEffectRun(0, 0, 0));
  run.push_back(Command(34, 0, {2, 1}));
  run.push_back(Command(34, 0, {2, 2}));
  run.push_back(Command(34, 0, {3, 0}));
  run.push_back(Picture(kPictureA, 0, 2, 4, 100, 0));
  run.push_back(Picture(kPictureB, 1, 1, 0, 150, 0, 7));
  run.push_back(Picture(kPictureA, 3, 2, 3, 50, 1));
  run.push_back(Picture(kPictureB, 4, 1, 0, 100, 0, 7));  // replaces ID 7
  run.push_back(EffectAt(kHitEffect, 0, 0, 0, 100, 0));
  run.push_back(EffectAt(kPlainEffect, 1, 0, 0, 200, 0));
  run.push_back(EffectAt(kHitEffect, 2, 0, 0, 50, 0));
  run.push_back(EffectAt(kPlainEffect, 3, 5, 5, 100, 0));
  run.push_back(EffectAt(kHitEffect, 4, 12, 10, 100, 1));
  run.push_back(Command(35, 0, {kSoundCoin}));
  run.push_back(Command(36, 0, {2, 1}));
  run.push_back(Wait(3));
  run.push_back(Command(36, 0, {1, 0}));
  for (int position = 0; position <= 8; ++position)
    run.push_back(
        MessageAt(plat::Utf8ToSjis("ここ " + std::to_string(position) + " #C5 #S3_4P. #C5_6Z. #S9_3"), position, 2, 3, 0));
  run.push_back(MessageAt(plat::Utf8ToSjis("待つ"), 0, 2, 2, 1));
  run.push_back(MessageAt(plat::Utf8ToSjis("ずっと"), 7, 1, 0, 0, 3));
  run.push_back(MessageAt(plat::Utf8ToSjis("ずっと、ながく"), 7, 1, 0, 0, 3));
  run.push_back(Wait(3));
  run.push_back(MessageAt("", 7, 1, 0, 0, 3, 1));
  run.push_back(Picture(0, 0, 1, 0, 100, 0, 7));  // ID 7 removed
  run.push_back(Command(18, 0, {2}));
  run.push_back(Picture(0, 0, 0, 0, 100, 0));     // every picture removed
  run.push_back(EffectAt(0, 0, 0, 0, 100, 0));    // every effect removed
  run.push_back(Wait(10));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// Straight to a point (on the placement, relative, absolute, on the screen), a
// circle, a charge and homing on its target.
cEdChara MoverA() {
  cEdChara c = SweepChara("mover A", 3, kEnemyForce);
  c.nFlight = 1;
  c.nInvincible = 0;
  c.mhp = 999;
  std::vector<cEdCommand> run = {SetTarget(0, 0, 0)};
  for (int ref = 0; ref < 4; ++ref) run.push_back(StraightTo(5, ref == 3 ? 12 : 2, ref == 3 ? 4 : 1, ref));
  run.push_back(WithMove(4, 10, [](cEdMove& m) {
    m.nAngle = 30;
    m.nDistance = 390;
    m.nHoming = 3;
    m.nSpeed = 30;
    m.nDirection = 2;
  }));
  run.push_back(WithMove(5, 5, [](cEdMove& m) {
    m.nSpeed = 30;
    m.nAngle = 15;
  }));
  run.push_back(WithMove(6, 8, [](cEdMove& m) {
    m.nSpeed = 20;
    m.nHoming = 4;
  }));
  // Up-left with inertia, then back down-right against the speed it keeps.
  for (uint8_t direction : {8, 11})
    run.push_back(WithMove(2, 5, [direction](cEdMove& m) {
      m.nDirection = direction;
      m.nSpeed = 15;
      m.bInertia = 1;
      m.nMaxSpeed = 30;
      m.dReverseFactor = 0.5;
    }));
  run.push_back(WithMove(2, 3, [](cEdMove& m) {
    m.nAngle = 200;
    m.nSpeed = 15;
    m.nTimeSpeedMode = 1;
  }));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// A walker that turns at ledges, keeps on screen, stops, warps three ways and
// turns six ways, and jumps.
cEdChara MoverB() {
  cEdChara c = SweepChara("mover B", 2, kEnemyForce);
  c.nInvincible = 0;
  c.mhp = 999;
  c.bFixedFacing = 1;
  std::vector<cEdCommand> run = {SetTarget(0, 0, 0), GroundWalk(15, 10),
                                 WithMove(7, 5, [](cEdMove& m) {
                                   m.nDirection = 0;
                                   m.nSpeed = 20;
                                 }),
                                 Command(8, 2)};
  run.push_back(WithMove(20, 0, [](cEdMove& m) {
    m.nMoveMode = 0;
    m.nDirection = 3;
    m.nDistance = 2;
  }));
  run.push_back(WithMove(20, 0, [](cEdMove& m) {
    m.nMoveMode = 1;
    m.nDirection = 1;
    m.nDistance = 6;
  }));
  run.push_back(WithMove(20, 0, [](cEdMove& m) {
    m.nMoveMode = 2;
    m.nCoordRef = 2;
    m.nTargetX = 3;
    m.nTargetY = 1;
  }));
  for (int kind = 0; kind <= 5; ++kind) run.push_back(Turn(kind));
  run.push_back(Jump(0, 4, kSoundJump));
  run.push_back(Wait(8));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// Every firing pattern with every movement type, with the shots' options in turn.
cEdChara Shooter() {
  cEdChara c = SweepChara("shooter", 4, kEnemyForce);
  c.nFlight = 1;
  std::vector<cEdCommand> run = {SetTarget(0, 0, 0)};
  // Each pattern toward every direction choice, turned with its angle or not,
  // aimed or not; the movement types in turn.
  for (int i = 0; i < 26; ++i) {
    const int formation = i % 6, move = i % 10;
    run.push_back(WithShot(11, 0, [&](cEdShot& s) {
      s.nCount = static_cast<int8_t>(1 + i % 3);
      s.nFormation = static_cast<int8_t>(formation);
      s.nFormationParam[0] = static_cast<int16_t>(10 + 5 * i);
      s.nFormationParam[1] = 2;
      s.nFormationParam[2] = 3;
      s.nFormationTarget = static_cast<int8_t>(i % 3);
      s.nShotDirection = static_cast<int8_t>(i % 13);
      s.bAim = i / 13 % 2;
      s.nSpreadAngle = static_cast<int16_t>(i % 4 * 5);
      s.bRotateFormation = i / 6 % 2;
      s.nAngleOffset = static_cast<int16_t>(i % 5 * 20);
      s.nAngleOffsetClone = 5;
      s.nOffsetXClone = 2;
      s.nOffsetYClone = -2;
      s.nSpeedClone = 3;
      s.bMirrorOffsetY = i % 2;
      s.nClonesPerShot = static_cast<int8_t>(i % 2);
      s.nGraphic = static_cast<int16_t>(1 + i % 10);
      s.nZ = static_cast<int8_t>(i % 8);
      s.nSize = static_cast<int8_t>(1 + i % 2);
      s.nMoveType = static_cast<int8_t>(move);
      s.nMoveParam[0] = 5;  // a distance, then a force or a rate, then a force or a phase
      s.nMoveParam[1] = 1;
      s.nMoveParam[2] = 0;
      s.nSpeed = 40;
      s.bAccel = i % 2;
      s.nAccel = 2;
      s.bRange = 1;
      s.nRange = 30;
      s.bKeepAfterRange = i == 3;
      s.bLifetime = 1;
      s.nLifetime = 20;
      s.bPassBlocks = i == 4;
      s.bPierceChara = i == 5;
      s.bPierceBlockChara = i == 6;
      s.bDestructible = i == 7;
      s.nVanishValue = 3;
      s.nPower = 1;
      s.nImpact = 4;
      s.nEffect = static_cast<int16_t>(i % 2 ? kHitEffect : kPlainEffect);
      s.bScrollSync = i == 8;
      s.bHidden = i == 9;
      s.bUserFaction = i != 2;
      s.nFaction = 1;
      s.nOffsetX = 8;
      s.nOffsetY = -4;
    }));
    run.push_back(Wait(2));
  }
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

cEdChara Sworder() {
  cEdChara c = SweepChara("sworder", 5, kEnemyForce);
  c.nInvincible = 0;
  c.mhp = 999;
  for (int sword : {kSweepSword, kMirrorSword})
    c.Flows.push_back(TriggerFlow(kAlways, {Wait(5), WithShot(12, 0, [sword](cEdShot& s) {
                                                s.nMoveType = static_cast<int8_t>(sword);
                                                s.nPower = 1;
                                                s.nEffect = kHitEffect;
                                                s.nImpact = 3;
                                              }),
                                            Turn(2)}));
  return c;
}

cEdChara Summoner() {
  cEdChara c = SweepChara("summoner", 7, kPlatformForce);
  c.nFlight = 1;
  std::vector<cEdCommand> run;
  for (int mode = 0; mode <= 2; ++mode)
    run.push_back(WithShot(13, 0, [mode](cEdShot& s) {
      s.nCount = 2;
      s.nFormation = 0;
      s.nFormationParam[0] = 0;
      s.nBlockSummonMode = static_cast<int8_t>(mode);
      s.nPaletteIndex = kBrick;
      s.nOffsetY = 64;
    }));
  run.push_back(WithShot(14, 0, [](cEdShot& s) {
    s.nCount = 2;
    s.nPaletteIndex = kFragile;
    s.nSummonFaction = 2;
    s.nFaction = 3;
    s.bRange = 1;
    s.nRange = 30;
    s.bReverseFacing = 1;
    s.nOffsetX = 40;
  }));
  run.push_back(WithShot(15, 0, [](cEdShot& s) {
    s.nCount = 1;
    s.nPaletteIndex = kCoin;
    s.bRange = 1;
    s.nRange = 40;
    s.nOffsetY = 40;
  }));
  // Once: a summoner copied a hundred times over (the copy count at its end)
  // must not fill the stage with its summons' copies again and again.
  run.push_back(StopThisFlow());
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// Flows by ID and group started, ended, paused, resumed, deleted and stopped for
// good; an arrange before a shot; a loop.
cEdChara FlowKeeper() {
  cEdChara c = SweepChara("flows", 8, kPlatformForce);
  c.Flows.push_back(IdFlow(kNoTrigger, 5, 1, {RunCode("v3 = v3 + 1"), Wait(2)}));
  c.Flows.push_back(IdFlow(kNoTrigger, 6, 2, {RunCode("v4 = v4 + 1"), Wait(2)}));
  cEdCommand arrange = Command(38, 0, {11, 0, 0, 2, 1});
  cShotPlan shot;
  shot.graphic = 3;
  c.Flows.push_back(TriggerFlow(
      kAlways, {FlowOperation(0, 2, 5), FlowOperation(0, 2, 6), Wait(3), FlowOperation(2, 2, 5), Wait(2),
                FlowOperation(3, 2, 5), FlowOperation(1, 2, 6), RunCode("v1 = v1 % 5 + 1"), arrange, Shot(shot),
                Loop(3, 2), RunCode("v5 = v5 + 2"), Wait(1), FlowOperation(4, 2, 6), Wait(10)}));
  c.Flows.push_back(IdFlow(kAlways, 9, 3, {Wait(30), FlowOperation(5, 0, 0)}));
  cEdFlow once = TriggerFlow(kAlways, {Wait(40), FlowOperation(1, 1, 0), StopThisFlow()});
  once.nGroup = 4;
  c.Flows.push_back(once);
  return c;
}

// Targets of every kind, status operations on variables, statuses and the system
// values, the second status operation's items, vanish, take item.
cEdChara StatusKeeper() {
  cEdChara c = SweepChara("status", 2, kEnemyForce);
  c.nInvincible = 0;
  c.mhp = 999;
  c.msp = 20;
  c.sight = 6;
  c.nSightShape = 1;
  std::vector<cEdCommand> run;
  for (int kind = 0; kind <= 3; ++kind) run.push_back(SetTarget(kind, kind == 3 ? 2 : 0, kind == 2));
  run.push_back(SetTarget(0, 0, 0));
  for (int op = 0; op <= 5; ++op) run.push_back(StatusOp(1, op % 2, 1 + op, op, 3 + op, op % 2));
  run.push_back(StatusOp(0, 0, 1, 1, 1));     // its own HP
  run.push_back(StatusOp(0, 0, 3, 1, 5));     // its own maximum HP
  run.push_back(StatusOp(0, 0, 8, 0, 4));     // its sight
  run.push_back(StatusOp(0, 1, 0, 1, 2));     // the target's variable
  run.push_back(StatusOp(0, 2, 0, 1, 10));    // the score
  run.push_back(StatusOp(0, 0, 2, 2, 1, 2));  // its SP, by a status operand
  for (int item = 1; item <= 6; ++item) run.push_back(StatusOp2(0, item, item == 5 ? 2 : item % 2));
  run.push_back(StatusOp2(0, 1, 0));
  run.push_back(StatusOp2(0, 5, 1));
  run.push_back(StatusOp2(2, 0, 0));
  // Run-code lines: every object, statuses, system values, variables, brackets
  // and the random function.
  for (const char* code :
       {"my.v1 = ( my.v2 + 3 ) * 2 % 7", "tg.v2 = tg.hp - my.power", "pl.sp = pl.sp + rand(1, 3)",
        "sys.score = sys.score + ( 10 / 3 )", "C5 = rand(2, 9) + S2", "S3 = C5 - 1", "my.mark = 3",
        "my.sight = my.sight + 1", "my.z = 4", "my.cid = 7", "my.stop = 12", "my.getsc = my.getsc + 1",
        "my.imp = 2", "my.def = 1", "my.impd = 3", "my.mhp = my.mhp", "my.msp = 30", "my.v8 = sys.time + sys.scrlx",
        "my.v7 = sys.scrly + sys.life"})
    run.push_back(RunCode(code));
  run.push_back(Command(24, 0, {1, 1, 0}));  // the other side's shots in view
  run.push_back(Command(25, 0, {0, kCoin}));
  run.push_back(Command(25, 0, {1, 1}));
  run.push_back(Wait(10));
  c.Flows.push_back(TriggerFlow(kAlways, run));
  return c;
}

// A flow for every trigger; the one of no trigger is started by the others.
cEdChara Triggered() {
  cEdChara c = SweepChara("triggers", 2, kEnemyForce);
  c.nInvincible = 0;
  c.mhp = 999;
  c.Flows.push_back(TriggerFlow(kAlways, {GroundWalk(10, 10), Jump(0, 3)}));
  for (int t = 1; t <= 19; ++t) {
    if (t == kDied) continue;
    cEdFlow f = IdFlow(t, t + 20, 0, {RunCode("v" + std::to_string(t % 8) + " = v" + std::to_string(t % 8) + " + 1")});
    if (t == kBeforeStart) f.Commands.push_back(CharaEffect(kFirstCharaEffect + 5, 0, 0));
    if (t == kTouchedChara) f.Commands.push_back(FlowOperation(0, 2, 39));
    c.Flows.push_back(f);
  }
  return c;
}

// Conditions of every kind, comparison and right side, held once or every time.
cEdChara Conditional() {
  cEdChara c = SweepChara("conditions", 3, kPlatformForce);
  for (int kind = 1; kind <= 7; ++kind) {
    for (int compare = 0; compare <= 7; ++compare) {
      cEdFlow f = TriggerFlow(kAlways, {RunCode("v6 = v6 + 1"), Wait(1)});
      cEdCondition cond = Condition(kind, compare, compare == 6 || compare == 7 ? 2 : 0, kind == 4 ? 1 : 0,
                                    (kind + compare) % 4);
      cond.nSubject = static_cast<int8_t>(kind == 7 ? compare % 2 : (kind >= 4 ? compare % 3 : 0));
      cond.nShape = static_cast<int8_t>(compare % 7);
      cond.bPercent = compare == 5;
      f.Conditions.push_back(cond);
      cEdCondition other = Condition(1, 2, -1, 2);
      f.Conditions.push_back(other);
      f.nCondMode = static_cast<int8_t>(compare % 2);
      f.bCondOnce = compare == 3;
      c.Flows.push_back(f);
    }
  }
  // The character's own conditions: it exists while common variable 7 is not 99.
  c.Conditions.push_back(Condition(1, 1, 99, 7));
  c.bCondLatch = 1;
  return c;
}

// A full-cell block character that carries and pushes; ridden, it counts.
cEdChara BlockRider() {
  cEdChara c = SweepChara("block", 6, kPlatformForce);
  c.bFullCell = 1;
  c.nFlight = 1;
  c.Flows.push_back(TriggerFlow(kAlways, {Straight(kLeft, 10, 20), Straight(kRight, 10, 20)}));
  c.Flows.push_back(TriggerFlow(16, {RunCode("v7 = v7 + 1")}));
  c.Flows.push_back(TriggerFlow(17, {RunCode("v7 = v7 + 2")}));
  return c;
}

cEdChara Fragile() {
  cEdChara c = SweepChara("fragile", 3, kEnemyForce);
  c.nInvincible = 0;
  c.mhp = 1;
  c.getsc = 10;
  c.nDeathEffect = kFirstCharaEffect;
  c.nDeathEffectParam = 0;
  c.nHitEffect = kHitEffect;
  c.power = 1;
  c.nFlight = 1;
  c.bScrollSync = 1;  // moves with a view that scrolls by itself
  c.Flows.push_back(TriggerFlow(kAlways, {Straight(kLeft, 10, 10), Straight(kRight, 10, 10)}));
  c.Flows.push_back(TriggerFlow(kDied, {Sound(kSoundHit), RunCode("v8 = v8 + 1")}));
  return c;
}

cEdChara SweepGoalChara() {
  cEdChara c = SweepChara("sweep goal", 8, kPlatformForce);
  c.Flows.push_back(NearPlayerFlow(2, {StageClear()}));
  return c;
}

// One of four characters, each started with an effect kind (1, 6, 11, 16), repeating.
cEdChara StartEffectChara(int k) {
  cEdChara c = SweepChara("effect", 1 + k % 8, kPlatformForce);
  c.nFlight = 1;
  c.nStartEffect = static_cast<int16_t>(kFirstCharaEffect + 5 * k);
  c.nStartEffectParam1 = static_cast<int8_t>(k % 3);
  c.nStartEffectParam2 = 1;
  c.nGiant = static_cast<int8_t>(1 + k % 2);
  return c;
}

cEdBlock SweepBlock(const char* name, int graphic, int hitKind) {
  cEdBlock b;
  b.strName = name;
  b.nGraphic = static_cast<int16_t>(graphic);
  b.nHitKind = static_cast<int8_t>(hitKind);
  return b;
}

cEdBlock FloorBlock(const char* name, int effect, int value) {
  cEdBlock b = SweepBlock(name, 1, 1);
  b.nFloorEffect = static_cast<int8_t>(effect);
  b.nFloorValue = value;
  return b;
}

}  // namespace

cEdItem SweepItem(const char* name, int graphic, std::vector<cEdCommand> commands) {
  cEdItem i;
  i.strName = name;
  i.nGraphicKind = 2;
  i.nGraphic = static_cast<int16_t>(graphic);
  i.bItemWindow = 0;
  i.nSound = kSoundCoin;
  i.Commands.assign(commands.begin(), commands.end());
  return i;
}

cEdCommand ItemCommand(int t) {
  switch (t) {
    case 1: return ChangeFlow(0, 0, {IdFlow(kAlways, 0, 5, {RunCode("v9 = v9 + 1"), Wait(2)})});
    case 2: return AsItem(Command(17, 0, std::vector<int32_t>(9, 0)));
    case 3: return AsItem(Command(18, 0, {1}));
    case 4: return AsItem(MessageAt(plat::Utf8ToSjis("アイテム"), 5, 2, 2, 0));
    case 5: return AsItem(WithMove(20, 0, [](cEdMove& m) { m.nDistance = 1; }));
    case 6: return AsItem(SetTarget(2, 1, 0));
    case 7: return AsItem(StatusOp(0, 0, 1, 0, 5));
    case 8: return AsItem(StatusOp2(0, 2, 1));
    case 9: return AsItem(Command(24, 0, {1, 1, 1}));
    case 10: return AsItem(Command(25, 0, {0, kHeart}));
    case 11: return AsItem(Command(26, 0, {1, 1, 0}));
    case 12: return AsItem(Command(27, 0, {kRowsAnimeSet}));
    case 13: return AsItem(Command(28, 0, {kFirstSweepAnime + 2}));
    case 14: return AsItem(EffectAt(kPlainEffect, 2, 0, 0, 100, 0));
    case 15: return AsItem(CharaEffect(kFirstCharaEffect + 5, 2, 0));
    case 16: return AsItem(ScreenEffectRun(kFirstScrEffect + 1, 0, 0));
    case 17: return AsItem(Picture(kPictureA, 2, 2, 2, 100, 0));
    case 18: return AsItem(Command(33, 0, {0, 255, 0, 20, 0, 0, 0, 0}));
    case 19: return AsItem(Command(34, 0, {1, 2}));
    case 20: return AsItem(Command(35, 0, {kSoundJump}));
    case 21: return AsItem(Command(36, 0, {3, 1}));
    case 22: return ItemCode("score = score + 1");
    case 23: return AsItem(Command(38, 0, {11, 1, 0, 0, 1}));
    default: return Command(0);
  }
}

bool WriteSweepPalette() {
  cEdPalette palette;
  if (!palette.Load(PathTable[kPathCommonPalette])) {
    std::fprintf(stderr, "korvane-mkdemo: the demo's common palette must be written first\n");
    return false;
  }
  // The demo's walker spawns with a copy a thousand dots on: the tower has room
  // for it, the hall leaves it out beyond its right edge.
  palette.Charas[kWalker].nCopies = 1;
  palette.Charas[kWalker].nSpawnStepX = 1024;
  palette.Charas.resize(kSweepPlayer);
  for (const cEdChara& c :
       {SweepPlayerChara(), SpecialChara("special own", kOwnCellSpecial, kRowsAnimeSet),
        SpecialChara("special plain", kPlainSpecial, kSecondAnimeSet), RowsChara(), LookChara("block look", 0, 2),
        LookChara("item look", 2, 1), LookChara("shot look", 3, 6), EffectShow(), ScreenShow(), MoverA(), MoverB(), Shooter(),
        Sworder(), Summoner(), FlowKeeper(), StatusKeeper(), Triggered(), Conditional(), BlockRider(), Fragile(),
        SweepGoalChara()})
    palette.Charas.push_back(c);
  for (int k = 0; k < kStartEffectCharas; ++k) palette.Charas.push_back(StartEffectChara(k));

  palette.Blocks.resize(kFloorJump);
  palette.Blocks.push_back(FloorBlock("jump floor", 1, 6));
  palette.Blocks.push_back(FloorBlock("no jump floor", 2, 0));
  palette.Blocks.push_back(FloorBlock("speed floor", 3, 15));
  palette.Blocks.push_back(FloorBlock("left floor", 4, 5));
  palette.Blocks.push_back(FloorBlock("right floor", 5, 5));
  palette.Blocks.push_back(SweepBlock("fatal", 3, 2));
  cEdBlock latch = SweepBlock("latched", 2, 1);
  latch.Conditions.push_back(Condition(2, 2, 0, 1));
  latch.bCondLatch = 1;
  palette.Blocks.push_back(latch);
  cEdBlock overlay = SweepBlock("overlay", 2, 1);
  overlay.bOverlay = 1;
  overlay.nOverlayCell = 3;
  palette.Blocks.push_back(overlay);
  cEdBlock hidden = SweepBlock("hidden", 2, 1);
  hidden.bHidden = 1;
  palette.Blocks.push_back(hidden);
  cEdBlock front = SweepBlock("in front", 2, 0);
  front.nLayer = 1;
  palette.Blocks.push_back(front);
  cEdBlock holder = SweepBlock("holder", 2, 1);
  holder.nItemLinkKind = 1;
  holder.nItemLinkIndex = kCoin;
  palette.Blocks.push_back(holder);
  cEdBlock kept = SweepBlock("kept", 1, 1);
  kept.bKeep = 1;
  palette.Blocks.push_back(kept);
  cEdBlock pass = SweepBlock("pass", 2, 1);
  pass.nPassValue = kPlayerForce;
  palette.Blocks.push_back(pass);
  cEdBlock charaLook = SweepBlock("chara look", 3, 1);
  charaLook.nGraphicKind = 1;
  palette.Blocks.push_back(charaLook);
  cEdBlock specialLook = SweepBlock("special look", kPlainSpecial, 1);
  specialLook.nGraphicKind = 4;
  specialLook.nGraphicSub = 3;
  palette.Blocks.push_back(specialLook);

  palette.Items.resize(kFirstCommandItem);
  for (int t = 1; t <= kItemCommandItems; ++t) {
    cEdItem i = SweepItem("command", 1 + t % 2, {ItemCommand(t)});
    // The run-code item repeats its line by a loop (item type 24).
    if (t == 22) i.Commands.insert(i.Commands.begin(), AsItem(Loop(3, 1)));
    i.nTakeMode = 0;
    if (t % 5 == 0) {
      i.bOverlay = 1;
      i.nOverlayCell = 2;
    }
    if (t % 7 == 0) i.nSize = 2;
    i.nOffsetX = static_cast<int16_t>(t % 3 - 1);
    palette.Items.push_back(i);
  }
  cEdItem again = SweepItem("again", 1, {ItemCode("score = score + 2")});
  again.nTakeMode = 1;
  palette.Items.push_back(again);
  cEdItem never = SweepItem("never", 2, {});
  never.nTakeMode = 2;
  never.Conditions.push_back(Condition(1, 2, 0, 3));
  palette.Items.push_back(never);
  cEdItem window = SweepItem("window", 2, {ItemCode("v10 = 1")});
  window.bItemWindow = 1;
  palette.Items.push_back(window);
  cEdItem special = SweepItem("special look", kOwnCellSpecial, {});
  special.nGraphicKind = 4;
  special.nPriority = 2;
  palette.Items.push_back(special);
  if (palette.Save(PathTable[kPathCommonPalette]) == 1) return true;
  std::fprintf(stderr, "korvane-mkdemo: cannot write the common palette\n");
  return false;
}

}  // namespace demo
