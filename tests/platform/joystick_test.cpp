// Joysticks through SDL's virtual joysticks: what a poll reports, and a joystick
// unplugged and plugged in again while the game samples its input.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/svc/input.h"
#include "app/svc/key_config.h"
#include "platform/joystick.h"
#include "platform/key_state.h"
#include "tests/support/scoped_env.h"

namespace {

// Each test gets the joystick layer started under SDL's dummy video driver, with only virtual
// joysticks counted, so the numbering depends only on what the test attaches; TearDown shuts the
// layer down and then lifts the virtual-only limit for the next test.
struct Joysticks : ::testing::Test {
  cScopedEnv env;
  void SetUp() override {
    env.Set("SDL_VIDEODRIVER", "dummy");
    ASSERT_TRUE(plat::InitJoysticks());
    plat::SetVirtualJoysticksOnly(true);  // whatever is plugged into this machine
  }
  void TearDown() override {
    plat::ShutdownJoysticks();
    plat::SetVirtualJoysticksOnly(false);
  }
};

TEST_F(Joysticks, PollReportsAxesAndButtons) {
  plat::JoyInfo j;
  // Before anything is attached, slot 0 is empty and the poll fails.
  EXPECT_FALSE(plat::JoyGetPos(0, j));
  int h = plat::AttachVirtualJoystick();
  ASSERT_GE(h, 0);
  ASSERT_TRUE(plat::JoyGetPos(0, j));
  EXPECT_EQ(j.dwXpos, 32768u);  // at rest
  EXPECT_EQ(j.dwYpos, 32768u);
  EXPECT_EQ(j.dwButtons, 0u);
  struct Row {
    uint32_t x, y;
  } rows[] = {{0, 65535}, {10000, 10001}, {55535, 55534}, {65535, 0}};
  for (const Row& r : rows) {
    plat::SetVirtualJoystickAxis(h, 0, r.x);
    plat::SetVirtualJoystickAxis(h, 1, r.y);
    ASSERT_TRUE(plat::JoyGetPos(0, j));
    EXPECT_EQ(j.dwXpos, r.x);
    EXPECT_EQ(j.dwYpos, r.y);
  }
  plat::SetVirtualJoystickButton(h, 0, true);
  plat::SetVirtualJoystickButton(h, 9, true);
  plat::SetVirtualJoystickButton(h, 31, true);
  ASSERT_TRUE(plat::JoyGetPos(0, j));
  // Button n sets bit n of dwButtons, so button 31 is the top bit of the 32-bit word.
  EXPECT_EQ(j.dwButtons, 1u | 1u << 9 | 1u << 31);
  EXPECT_FALSE(plat::JoyGetPos(1, j));
  EXPECT_FALSE(plat::JoyGetPos(-1, j));
  // kMaxJoysticks is one past the last valid slot.
  EXPECT_FALSE(plat::JoyGetPos(plat::kMaxJoysticks, j));
  // Only axes 0 and 1 are accepted, and a handle that was never handed out is refused.
  EXPECT_FALSE(plat::SetVirtualJoystickAxis(h, 2, 0));
  EXPECT_FALSE(plat::SetVirtualJoystickButton(h + 100, 0, true));
}

TEST_F(Joysticks, UnpluggedWhileRunningKeyboardKeepsWorkingAndPollingResumesAfter120Frames) {
  // The key config is reset to defaults and every key released, so only this test's presses count.
  KeyConfig = KEYCONFIGDATA{};
  SetDefaultKeyConfig(KeyConfig);
  plat::ReleaseAllKeys();
  cInput in;
  in.InitJoyButtons();

  // Counts the real polls.
  struct Counting : cInputDevices {
    mutable int polls = 0;
    bool IsKeyDown(int vk) const override { return SystemInputDevices().IsKeyDown(vk); }
    bool JoyGetPos(int n, plat::JoyInfo& out) const override {
      ++polls;
      return SystemInputDevices().JoyGetPos(n, out);
    }
  } dev;

  int h = plat::AttachVirtualJoystick();
  plat::SetVirtualJoystickAxis(h, 0, 65535);  // right
  plat::SetVirtualJoystickButton(h, 1, true);  // button 2
  plat::SetKeyDown(plat::VK_LEFT, true);
  plat::SetKeyDown('Z', true);
  // With both devices active, the joystick wins: right gives direction 2 and button 2 gives 2,
  // where the keyboard's left and Z would give 1 and 1.
  ASSERT_EQ(in.ReadDefault(0, 3, 60, dev), 1);
  EXPECT_EQ(in.m_wDirection, 2);
  EXPECT_EQ(in.m_wButton, 2);

  // The first read after the unplug notices the missing joystick and falls back to the keyboard in
  // that same frame.
  ASSERT_TRUE(plat::DetachVirtualJoystick(h));
  in.ReadDefault(0, 3, 60, dev);
  EXPECT_EQ(in.m_bJoyPresent[0], 0);
  EXPECT_EQ(in.m_wDirection, 1);  // the keyboard at once
  EXPECT_EQ(in.m_wButton, 1);
  const int polls = dev.polls;

  h = plat::AttachVirtualJoystick();  // plugged in again at once
  plat::SetVirtualJoystickAxis(h, 1, 0);  // up
  // During the 120 frames after the loss, the joystick is not polled even though one is plugged in
  // again, so the keyboard's left is still read.
  for (int frame = 1; frame <= 120; ++frame) {
    in.ReadDefault(0, 3, 60, dev);
    ASSERT_EQ(in.m_wDirection, 1) << "frame " << frame;
  }
  EXPECT_EQ(dev.polls, polls);
  // The 121st read polls once, finds the joystick and reads its up as direction 4.
  in.ReadDefault(0, 3, 60, dev);
  EXPECT_EQ(dev.polls, polls + 1);
  EXPECT_EQ(in.m_bJoyPresent[0], 1);
  EXPECT_EQ(in.m_wDirection, 4);
  EXPECT_EQ(in.m_wButton, 1);  // the new joystick has no button down: the keys count
  plat::ReleaseAllKeys();
}

// Slot numbers follow attach order and close up when a joystick is removed, so b moves from slot 1
// to slot 0.
TEST_F(Joysticks, NumbersFollowThePluggedJoysticks) {
  int a = plat::AttachVirtualJoystick();
  int b = plat::AttachVirtualJoystick();
  plat::SetVirtualJoystickButton(a, 0, true);
  plat::SetVirtualJoystickButton(b, 1, true);
  plat::JoyInfo j;
  ASSERT_TRUE(plat::JoyGetPos(0, j));
  EXPECT_EQ(j.dwButtons, 1u);
  ASSERT_TRUE(plat::JoyGetPos(1, j));
  EXPECT_EQ(j.dwButtons, 2u);
  plat::DetachVirtualJoystick(a);
  ASSERT_TRUE(plat::JoyGetPos(0, j));
  EXPECT_EQ(j.dwButtons, 2u);
  EXPECT_FALSE(plat::JoyGetPos(1, j));
  EXPECT_FALSE(plat::DetachVirtualJoystick(a));
}

// Without InitJoysticks, polls fail and nothing can be attached.
TEST(JoysticksNotStarted, PollsFail) {
  plat::JoyInfo j;
  EXPECT_FALSE(plat::JoyGetPos(0, j));
  EXPECT_EQ(plat::AttachVirtualJoystick(), -1);
}

}  // namespace
