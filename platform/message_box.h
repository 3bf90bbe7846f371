#pragma once
#include <string>

// Message boxes: the types and answers the game passes around, the scripted
// answers of the test controls, and the desktop's own box.
namespace plat {

// Buttons (the low four bits of a type), default button and icon bits.
constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_OKCANCEL = 0x1;
constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
constexpr unsigned MB_YESNOCANCEL = 0x3;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_RETRYCANCEL = 0x5;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr unsigned MB_DEFBUTTON2 = 0x100;
constexpr unsigned MB_DEFBUTTON3 = 0x200;
// A question whose Yes (or OK) ends or overwrites something: another running copy,
// a file. A box of such a question is never answered so for the player: when
// nobody answers it, it takes No (or Cancel), whatever its default button. The
// player's Enter still chooses the default button.
constexpr unsigned MB_YESENDS = 0x10000000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// The button Enter chooses in a box of this type.
int DefaultButton(unsigned type);

// The answer of a box that nobody answered. One that nobody saw (it could not be
// shown, it was lost, or it was withdrawn because the game was asked to close)
// takes the button that ends and overwrites nothing: a lone OK, else Cancel, else
// No, else the default button. One answered without a look (the test script has
// no answer for it) takes its default button. Either way a question whose Yes
// ends something (MB_YESENDS) takes the button that ends nothing.
enum class Unanswered { kNotSeen, kNotLookedAt };
int UnansweredAnswer(unsigned type, Unanswered how);
// UnansweredAnswer(type, Unanswered::kNotSeen).
int WithdrawnAnswer(unsigned type);

// The answer the test script gives a box of this type: the next scripted answer
// when it names one of the box's buttons, else the box's answer when nobody looks
// at it (UnansweredAnswer: a scripted answer is used up either way).
int ScriptedAnswer(unsigned type);

// Shows a message box (texts in Shift-JIS) and returns the button chosen, or 0
// when no box could be shown, or the one shown was lost (BoxUnansweredReason then
// says so). The calling thread waits, as for a modal box. While
// the game window exists the box is drawn inside it by the window thread, which
// goes on serving sends while it is open; from another thread the box therefore
// waits its turn like a send. Without the game window (before it is made, or once
// it is closing) the desktop's own box is shown, from a helper process that ends
// with the game (helper_process.h); a close request for the game (SIGTERM, SIGINT,
// SIGHUP) withdraws it: answered with WithdrawnAnswer unless its player had chosen
// a button by then, which it answers (the caller sees the close request too). The
// desktop's box breaks its lines to fit its screen; one whose window another
// program destroys is lost, and its helper ended.
int ShowWindowMessageBox(const char* textSjis, const char* captionSjis, unsigned type);

// Why the calling thread's last ShowWindowMessageBox answered 0 though its box
// was shown (a sentence); empty when none was shown.
const std::string& BoxUnansweredReason();

// The box drawn inside the game window, on the window thread (dialog_box.h); its
// buttons answer Enter (the default button) and Escape (Cancel, else No, else a
// lone button). Headless it is answered like every in-window dialog.
int ShowMessageBoxInWindow(const char* textSjis, const char* captionSjis, unsigned type);

}  // namespace plat
