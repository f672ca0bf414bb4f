// Window messages with their classic numbers, the message record every control's WndProc takes,
// the window-style and virtual-key constants controls and their users test, and the shift state
// that key and mouse events report. The calls that address windows by handle (SendMessage,
// PostMessage) are the window calls of platform/winapi.
#pragma once

#include <cstdint>

#include "platform/system/Sets.h"
#include "platform/system/Types.h"
#include "platform/winapi/WinUser.h"
#include "platform/winapi/Windows.h"

namespace vcl {

// Modifier keys, mouse buttons and the double-click mark share one enumeration, so a single set
// describes a whole event: Ctrl with the left button down is {ssCtrl, ssLeft}.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = Set<TShiftStateItem>;

// Only the raw parameters are stored; the accessors decode them on each call, so changing WParam
// or LParam changes what they return. Nothing ties an accessor to Msg: test the message number
// before choosing one.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;

  // Bits above the low 32 are ignored. A WParam of 0x00780008 gives 0x0008 here and 0x0078 (120)
  // from WParamHi.
  Word WParamLo() const { return static_cast<Word>(WParam & 0xFFFF); }
  Word WParamHi() const { return static_cast<Word>((WParam >> 16) & 0xFFFF); }
  // LParam is signed, so it goes through an unsigned type of pointer width first; mask and shift
  // then work on plain bits.
  Word LParamLo() const { return static_cast<Word>(static_cast<std::uintptr_t>(LParam) & 0xFFFF); }
  Word LParamHi() const { return static_cast<Word>((static_cast<std::uintptr_t>(LParam) >> 16) & 0xFFFF); }
  // Mouse messages: key flags in WParam, client position as two signed 16-bit halves of LParam.
  Word Keys() const { return WParamLo(); }
  // The cast to a signed 16-bit value keeps positions left of or above the client area negative:
  // 0xFFF6 reads as -10, not 65526.
  Smallint XPos() const { return static_cast<Smallint>(LParamLo()); }
  Smallint YPos() const { return static_cast<Smallint>(LParamHi()); }
  TPoint Pos() const { return TPoint{XPos(), YPos()}; }
  // Key messages: the virtual key or character in WParam, repeat count and flags in LParam.
  Word CharCode() const { return WParamLo(); }
  // Scroll messages: the code and the thumb position in WParam.
  Smallint ScrollCode() const { return static_cast<Smallint>(WParamLo()); }
  // The thumb position has 16 signed bits, so it can only carry -32768 to 32767.
  Smallint ScrollPos() const { return static_cast<Smallint>(WParamHi()); }
  // WM_SIZE: the kind of sizing in WParam, the new client size in LParam.
  Word SizeType() const { return WParamLo(); }
  // Sizes stay unsigned, unlike XPos and YPos: 0x9C40 is 40000 here but would be -25536 as a
  // position.
  Word Width() const { return LParamLo(); }
  Word Height() const { return LParamHi(); }
};

// Both halves are masked, so a negative Lo cannot spill into Hi: MakeLParam(-10, 5) is 0x0005FFF6,
// which XPos and YPos read back as -10 and 5. The high half is shifted as unsigned to keep clear
// of the sign bit.
inline LPARAM MakeLParam(Longint Lo, Longint Hi) {
  return static_cast<LPARAM>((static_cast<std::uint32_t>(Hi & 0xFFFF) << 16) | static_cast<std::uint32_t>(Lo & 0xFFFF));
}
// Going through 32 unsigned bits keeps a wider WPARAM free of sign extension: MakeWParam(0, -120)
// is 0xFF880000.
inline WPARAM MakeWParam(Longint Lo, Longint Hi) { return static_cast<WPARAM>(static_cast<std::uint32_t>(MakeLParam(Lo, Hi))); }

// ---- window messages ----
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
// TWindowManager::SetFocus sends WM_KILLFOCUS first, with the new handle in WParam, then this with
// the old handle. This one is skipped when the first handler moved the focus elsewhere.
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
// CharCode holds a character here but a virtual key in WM_KEYDOWN, and the numbers overlap: 0x2E
// is a full stop here and VK_DELETE there.
constexpr UINT WM_CHAR = 0x0102;
// The three WM_SYS key messages each lie 4 above their plain counterparts, as 0x0104 does above
// 0x0100.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
// TTimer does not depend on this message; FireDueTimers runs its callback directly.
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
// Button messages run in threes (down, up, double-click) for left, right, middle. For 0x0201 to
// 0x0209, (Msg - 0x0201) / 3 is the button and the remainder the action: WM_RBUTTONUP gives 1 and
// 1.
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
// The wheel amount is signed, while WParamHi is not: a notch of -120 arrives as 0xFF88 and must be
// cast to Smallint.
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;
// The WM_ numbers above all lie below this one. Numbers counted up from here must also stay clear
// of the block at CM_BASE.
constexpr UINT WM_USER = 0x0400;

// ---- notifications among the controls themselves ----
constexpr UINT CM_BASE = 0xB000;
// The offsets have gaps (1 is followed by 4, 20 by 24), so do not treat the block as a continuous
// range.
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
// The drag machinery to a drag target or source: WParam a TDragMessage, LParam a TDragRec*.
constexpr UINT CM_DRAG = CM_BASE + 47;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
// Asks a control to invalidate itself (the window manager sends it when a paint lock ends).
constexpr UINT CM_INVALIDATE = CM_BASE + 52;

// ---- WM_SIZE kinds ----
constexpr WPARAM SIZE_RESTORED = 0;
// SIZE_RESTORED is 0, so a TMessage left at its defaults already reads as restored.
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

// ---- mouse key flags ----
constexpr Word MK_LBUTTON = 0x0001;
// These are bits of Keys(), to be tested with &: the left button with Shift is 0x0005. None of
// them stands for Alt.
constexpr Word MK_RBUTTON = 0x0002;
constexpr Word MK_SHIFT = 0x0004;
constexpr Word MK_CONTROL = 0x0008;
constexpr Word MK_MBUTTON = 0x0010;
// One notch of a mouse wheel in the high word of WM_MOUSEWHEEL's WParam.
constexpr Smallint WHEEL_DELTA = 120;

// ---- what a control wants of the dialog keys (WM_GETDLGCODE) ----
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// Answers go in Result as combined bits, for example arrows and characters as 0x0081; a Result
// left at 0 asks for nothing.
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// ---- scroll codes ----
constexpr Word SB_LINEUP = 0;
// Horizontal and vertical names share values, so only WM_HSCROLL or WM_VSCROLL tells the
// direction, and one switch cannot hold both names as cases.
constexpr Word SB_LINELEFT = 0;
constexpr Word SB_LINEDOWN = 1;
constexpr Word SB_LINERIGHT = 1;
constexpr Word SB_PAGEUP = 2;
constexpr Word SB_PAGELEFT = 2;
constexpr Word SB_PAGEDOWN = 3;
constexpr Word SB_PAGERIGHT = 3;
constexpr Word SB_THUMBPOSITION = 4;
constexpr Word SB_THUMBTRACK = 5;
constexpr Word SB_TOP = 6;
constexpr Word SB_BOTTOM = 7;
constexpr Word SB_ENDSCROLL = 8;
// These name a bar, not a scroll code, though the values overlap. SB_BOTH is not SB_HORZ |
// SB_VERT, which is 1.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_BOTH = 3;

// ---- window styles ----
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0 and cannot be tested with &; it means that neither WS_POPUP nor WS_CHILD is
// set.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// This is WS_BORDER and WS_DLGFRAME together, so compare the masked style with the whole value: a
// window with only a border still gives a non-zero 0x00800000.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// The two box styles reuse the bits of WS_GROUP and WS_TABSTOP; whether the window is a child
// decides the reading.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
// Extended styles belong in a separate word: this value equals ES_CENTER and BS_DEFPUSHBUTTON in
// the ordinary one.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;

// Edit styles.
constexpr DWORD ES_LEFT = 0x0000;
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_WANTRETURN = 0x1000;

// Button styles.
constexpr DWORD BS_PUSHBUTTON = 0x0000;
// Button kinds are numbers, not flags: BS_OWNERDRAW (0x0B) contains all the bits of
// BS_AUTOCHECKBOX (0x03). Mask the low four bits and compare for equality.
constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
constexpr DWORD BS_CHECKBOX = 0x0002;
constexpr DWORD BS_AUTOCHECKBOX = 0x0003;
constexpr DWORD BS_3STATE = 0x0005;
constexpr DWORD BS_OWNERDRAW = 0x000B;

// ---- virtual keys ----
constexpr Word VK_LBUTTON = 0x01;
constexpr Word VK_RBUTTON = 0x02;
constexpr Word VK_CANCEL = 0x03;
// VK_CANCEL splits the button keys, and the values differ from the MK_ flags: the middle button is
// 0x04 here, 0x10 there.
constexpr Word VK_MBUTTON = 0x04;
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_CLEAR = 0x0C;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
// The Alt key, ssAlt in a TShiftState.
constexpr Word VK_MENU = 0x12;
constexpr Word VK_PAUSE = 0x13;
constexpr Word VK_CAPITAL = 0x14;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;
constexpr Word VK_NEXT = 0x22;
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_EXECUTE = 0x2B;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
constexpr Word VK_HELP = 0x2F;
// Digits follow in order: VK_NUMPAD0 + 9 is 0x69, just below VK_MULTIPLY.
constexpr Word VK_NUMPAD0 = 0x60;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_ADD = 0x6B;
constexpr Word VK_SUBTRACT = 0x6D;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_APPS = 0x5D;
// Function key n is VK_F1 + n - 1, so F10 is 0x70 + 9 = 0x79.
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_F12 = 0x7B;

// Key-data bit of WM_KEYDOWN/WM_SYSCHAR set while Alt is held.
constexpr LPARAM KF_ALTDOWN_LPARAM = 0x20000000;

}  // namespace vcl
