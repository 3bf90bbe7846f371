#pragma once

// A headless run has no device, yet its sound objects must run as they would with
// one (music plays through, loops restart, buffers come back): the mix is pulled
// into nowhere in step with the program clock.
//
// On the real clock a thread of its own renders a device's block whenever one is
// due, as a device's callback would. On the virtual clock the thread whose Sleep
// moved time renders what became due before it goes on, and waits for the
// callbacks of what it rendered, so that the same run gives the same events at
// the same frames.
namespace plat {

// Starts the pull at the mix's current frame (AudioLock not held); a second call
// is harmless. The clock in use then decides the way it is pulled.
void StartAudioPull();
// Stops it; once this returns nothing renders any more. AudioLock not held.
void StopAudioPull();
// Whether it was started and not stopped since.
bool AudioPullRunning();

}  // namespace plat
