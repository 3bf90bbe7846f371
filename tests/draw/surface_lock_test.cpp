/*
 * Tests cSurfaceLock, which resolves the record it is handed and exposes that record's format and
 * row pointers. Lock follows lpAliasSD, and while the virtual back buffer is on it swaps
 * BackBuffer for VirBackBuffer. Under Direct3D, a render target's pixels are read back from the
 * device when it is locked. A write made through the lock reaches the texture once the lock leaves
 * its scope. Each test starts its own layer with InitDrawLayer and releases the surfaces it
 * created.
 */
#include <gtest/gtest.h>

#include "tests/support/draw_fixture.h"

namespace {

class SurfaceLock : public cDrawTest {};

TEST_F(SurfaceLock, RenderTargetsAreReadBackAndWrittenBack) {
  ASSERT_TRUE(InitDrawLayer(1, 32));
  DDSURFACEDATA sd;
  ASSERT_TRUE(DDCreateSurface(&sd, 16, 16, 0, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  DDFillRect(&sd, 0, 0, 16, 16, 0xFF112233);
  {
    // The braces end this lock before DDBltFast below, so the pixel stored through it has already
    // gone back to the texture when the blit draws it.
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&sd));
    EXPECT_EQ(lock.m_lpSD, &sd);
    EXPECT_EQ(lock.m_nBitsPerPixel, 32);
    EXPECT_GE(lock.m_nPitch, 16);
    // Row(3) is the fourth row's start, and 4 * 3 skips three 4-byte pixels, landing on (3, 3)
    // inside the device fill.
    EXPECT_EQ(plat::Load32(lock.Row(3) + 4 * 3), 0xFF112233u);  // drawn on the device, read back
    plat::Store32(lock.Row(4) + 4 * 4, 0xFF445566);
  }
  // The change reached the texture: drawing it shows it.
  DDBltFast(&BackBuffer, 0, 0, 16, 16, &sd, 0, 0, 0);
  ASSERT_EQ(DDPresent(60, 0, nullptr), 1);
  plat::PresentedFrame frame;
  ASSERT_TRUE(plat::TakeFrame(frame));
  // The presented frame is 640 wide and drops the alpha byte, so the stored 0xFF445566 at (4, 4)
  // is found at index 4 * 640 + 4 as 0x445566.
  EXPECT_EQ(frame.pixels[4 * 640 + 4], 0x445566u);
  EXPECT_EQ(frame.pixels[3 * 640 + 3], 0x112233u);
  DDReleaseSurface(&sd);
}

TEST_F(SurfaceLock, AliasesAndTheVirtualBackBufferAreFollowed) {
  ASSERT_TRUE(InitDrawLayer(1, 16));
  DDSURFACEDATA sd, alias;
  ASSERT_TRUE(DDCreateSurface(&sd, 8, 8, 1, 0, DTMEMORYTYPE_VIDEO_RT, 0, 0));
  // A record whose only content is the link: locking it yields sd's record and sd's 16-bit format.
  alias.lpAliasSD = &sd;
  {
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&alias));
    EXPECT_EQ(lock.m_lpSD, &sd);
    EXPECT_EQ(lock.m_nBytesPerPixel, 2);
  }
  DDSetVirBackBuffer(1);
  {
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&BackBuffer));
    EXPECT_EQ(lock.m_lpSD, &VirBackBuffer);
  }
  DDSetVirBackBuffer(0);
  {
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&BackBuffer));  // the lockable back buffer itself
    EXPECT_EQ(lock.m_lpSD, &BackBuffer);
    EXPECT_EQ(lock.m_nWidth, 640);
  }
  DDSURFACEDATA empty;
  cSurfaceLock lock;
  EXPECT_FALSE(lock.Lock(&empty));  // nothing to lock
  EXPECT_FALSE(lock.Lock(nullptr));
  // bits is preset to a known address, so finding it unchanged shows DDLock stored no pointer
  // while still returning true.
  void* bits = &empty;
  plat::LockedRect desc;
  EXPECT_TRUE(DDLock(&sd, &desc, &bits, 16));  // DirectDraw only: no pointer under Direct3D
  EXPECT_EQ(bits, &empty);
  DDReleaseSurface(&sd);
}

TEST_F(SurfaceLock, DirectDrawLocksAndFailures) {
  ASSERT_TRUE(InitDrawLayer(0, 16));
  DDSURFACEDATA sd;
  ASSERT_TRUE(DDCreateSurface(&sd, 10, 4, 0, DDMEMKIND_VIDEO, 0, 0, 0));
  DDFillRect(&sd, 2, 1, 3, 2, 0x1234);
  {
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&sd));
    EXPECT_EQ(lock.m_nBytesPerPixel, 2);
    EXPECT_GE(lock.m_nPitch, 10);
    // The fill covers columns 2 to 4 of rows 1 and 2, so (4, 2) at 2 bytes a pixel holds it and
    // (4, 0) keeps the zero of a new surface.
    EXPECT_EQ(plat::Load16(lock.Row(2) + 2 * 4), 0x1234u);
    EXPECT_EQ(plat::Load16(lock.Row(0) + 2 * 4), 0u);
    // A second lock is taken while the first is still held in this scope.
    cSurfaceLock again;
    EXPECT_FALSE(again.Lock(&sd));  // already locked
  }
  plat::DisplayControl().FailNext(plat::DisplayOp::kLock);
  cSurfaceLock failed;
  EXPECT_FALSE(failed.Lock(&sd));
  // After the surfaces are lost, Lock fails as well, and the surface reports itself lost.
  plat::DisplayControl().LoseSurfaces();
  EXPECT_FALSE(failed.Lock(&sd));
  EXPECT_TRUE(sd.lpDDPart->lpSurface->IsLost());
  DDReleaseSurface(&sd);
}

}  // namespace
