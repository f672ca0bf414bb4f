// Kelvproc: window message names, US state codes and the 17-colour palette.
#include <algorithm>
#include <array>
#include <string_view>

#include "platform/system/SysUtils.h"
#include "util/Kelvproc.h"

namespace Kelvproc {

namespace {

// Answers small lookups from constant tables: message number to name, state name to code, number
// to code, and colour to index and back. Messages are found by binary search, so that table must
// stay sorted, while states and colours are scanned from the front. The numbered state codes come
// from a sorted copy of the state table, made on first use. A key that isn't found gives a
// fallback value, not an error.
struct TMessageName {
  Word Number;
  // At most 24 characters, because MsgToStr resizes to that length and would cut a longer name.
  const char* Name;
};

// Sorted by number.
constexpr TMessageName kMessages[] = {
    {1, "WM_CREATE"},
    {2, "WM_DESTROY"},
    {3, "WM_MOVE"},
    {5, "WM_SIZE"},
    {6, "WM_ACTIVATE"},
    {7, "WM_SETFOCUS"},
    {8, "WM_KILLFOCUS"},
    {10, "WM_ENABLE"},
    {11, "WM_SETREDRAW"},
    {12, "WM_SETTEXT"},
    {13, "WM_GETTEXT"},
    {14, "WM_GETTEXTLENGTH"},
    {15, "WM_PAINT"},
    {16, "WM_CLOSE"},
    {17, "WM_QUERYENDSESSION"},
    {18, "WM_QUIT"},
    {19, "WM_QUERYOPEN"},
    {20, "WM_ERASEBKGND"},
    {21, "WM_SYSCOLORCHANGE"},
    {22, "WM_ENDSESSION"},
    {23, "WM_SYSTEMERROR"},
    {24, "WM_SHOWWINDOW"},
    {25, "WM_CTLCOLOR"},
    {26, "WM_WININICHANGE"},
    {27, "WM_DEVMODECHANGE"},
    {28, "WM_ACTIVATEAPP"},
    {29, "WM_FONTCHANGE"},
    {30, "WM_TIMECHANGE"},
    {31, "WM_CANCELMODE"},
    {32, "WM_SETCURSOR"},
    {33, "WM_MOUSEACTIVATE"},
    {34, "WM_CHILDACTIVATE"},
    {35, "WM_QUEUESYNC"},
    {36, "WM_GETMINMAXINFO"},
    {39, "WM_ICONERASEBKGND"},
    {40, "WM_NEXTDLGCTL"},
    {42, "WM_SPOOLERSTATUS"},
    {43, "WM_DRAWITEM"},
    {44, "WM_MEASUREITEM"},
    {45, "WM_DELETEITEM"},
    {46, "WM_VKEYTOITEM"},
    {47, "WM_CHARTOITEM"},
    {48, "WM_SETFONT"},
    {49, "WM_GETFONT"},
    {55, "WM_QUERYDRAGICON"},
    {57, "WM_COMPAREITEM"},
    {65, "WM_COMPACTING"},
    {68, "WM_COMMNOTIFY"},
    {70, "WM_WINDOWPOSCHANGING"},
    {71, "WM_WINDOWPOSCHANGED"},
    {72, "WM_POWER"},
    {129, "WM_NCCREATE"},
    {130, "WM_NCDESTROY"},
    {131, "WM_NCCALCSIZE"},
    {132, "WM_NCHITTEST"},
    {133, "WM_NCPAINT"},
    {134, "WM_NCACTIVATE"},
    {135, "WM_GETDLGCODE"},
    {160, "WM_NCMOUSEMOVE"},
    {161, "WM_NCLBUTTONDOWN"},
    {162, "WM_NCLBUTTONUP"},
    {163, "WM_NCLBUTTONDBLCLK"},
    {164, "WM_NCRBUTTONDOWN"},
    {165, "WM_NCRBUTTONUP"},
    {166, "WM_NCRBUTTONDBLCLK"},
    {167, "WM_NCMBUTTONDOWN"},
    {168, "WM_NCMBUTTONUP"},
    {169, "WM_NCMBUTTONDBLCLK"},
    {256, "WM_KEYDOWN"},
    {257, "WM_KEYUP"},
    {258, "WM_CHAR"},
    {259, "WM_DEADCHAR"},
    {260, "WM_SYSKEYDOWN"},
    {261, "WM_SYSKEYUP"},
    {262, "WM_SYSCHAR"},
    {263, "WM_SYSDEADCHAR"},
    {272, "WM_INITDIALOG"},
    {273, "WM_COMMAND"},
    {274, "WM_SYSCOMMAND"},
    {275, "WM_TIMER"},
    {276, "WM_HSCROLL"},
    {277, "WM_VSCROLL"},
    {278, "WM_INITMENU"},
    {279, "WM_INITMENUPOPUP"},
    {287, "WM_MENUSELECT"},
    {288, "WM_MENUCHAR"},
    {289, "WM_ENTERIDLE"},
    {512, "WM_MOUSEMOVE"},
    {513, "WM_LBUTTONDOWN"},
    {514, "WM_LBUTTONUP"},
    {515, "WM_LBUTTONDBLCLK"},
    {516, "WM_RBUTTONDOWN"},
    {517, "WM_RBUTTONUP"},
    {518, "WM_RBUTTONDBLCLK"},
    {519, "WM_MBUTTONDOWN"},
    {520, "WM_MBUTTONUP"},
    {521, "WM_MBUTTONDBLCLK"},
    {528, "WM_PARENTNOTIFY"},
    {544, "WM_MDICREATE"},
    {545, "WM_MDIDESTROY"},
    {546, "WM_MDIACTIVATE"},
    {547, "WM_MDIRESTORE"},
    {548, "WM_MDINEXT"},
    {549, "WM_MDIMAXIMIZE"},
    {550, "WM_MDITILE"},
    {551, "WM_MDICASCADE"},
    {552, "WM_MDIICONARRANGE"},
    {553, "WM_MDIGETACTIVE"},
    {560, "WM_MDISETMENU"},
    {563, "WM_DROPFILES"},
    {768, "WM_CUT"},
    {769, "WM_COPY"},
    {770, "WM_PASTE"},
    {771, "WM_CLEAR"},
    {772, "WM_UNDO"},
    {773, "WM_RENDERFORMAT"},
    {774, "WM_RENDERALLFORMATS"},
    {775, "WM_DESTROYCLIPBOARD"},
    {776, "WM_DRAWCLIPBOARD"},
    {777, "WM_PAINTCLIPBOARD"},
    {778, "WM_VSCROLLCLIPBOARD"},
    {779, "WM_SIZECLIPBOARD"},
    {780, "WM_ASKCBFORMATNAME"},
    {781, "WM_CHANGECBCHAIN"},
    {782, "WM_HSCROLLCLIPBOARD"},
    {783, "WM_QUERYNEWPALETTE"},
    {784, "WM_PALETTEISCHANGING"},
    {785, "WM_PALETTECHANGED"},
    {992, "WM_DDE_INITIATE"},
    {993, "WM_DDE_TERMINATE"},
    {994, "WM_DDE_ADVISE"},
    {995, "WM_DDE_UNADVISE"},
    {996, "WM_DDE_ACK"},
    {997, "WM_DDE_DATA"},
    {998, "WM_DDE_REQUEST"},
    {999, "WM_DDE_POKE"},
    {1000, "WM_DDE_EXECUTE"},
    {1024, "WM_USER"},
};

// One state row, used in two ways: StateAbrv searches by name, and IntToState takes just the codes
// and numbers them. Adding or removing a row therefore shifts the numbers of the codes that sort
// after it.
struct TState {
  // Must not be empty and must start with a capital: StateAbrv compares its first character,
  // unfolded, with the upper-cased first letter of the input.
  std::string_view Name;
  const char* Code;
};

// The names are the ones callers' data was written with, misspellings included.
constexpr TState kStates[] = {
    {"Alabama", "AL"},
    {"Alaska", "AK"},
    {"Arizona", "AZ"},
    {"Arkansas", "AR"},
    {"California", "CA"},
    {"Colorado", "CO"},
    {"Connecticut", "CT"},
    {"Deleware", "DE"},
    {"District of Columbia", "DC"},
    {"Florida", "FL"},
    {"Georgia", "GA"},
    {"Hawaii", "HI"},
    {"Idaho", "ID"},
    {"Illinois", "IL"},
    {"Indiana", "IN"},
    {"Iowa", "IA"},
    {"Kansas", "KS"},
    {"Kentuky", "KY"},
    {"Louisiana", "LA"},
    {"Maine", "ME"},
    {"Maryland", "MD"},
    {"Massachusettes", "MA"},
    {"Michigan", "MI"},
    {"Minnesota", "MN"},
    {"Mississippi", "MS"},
    {"Missouri", "MO"},
    {"Montana", "MT"},
    {"Nebraska", "NE"},
    {"Nevada", "NV"},
    {"New Hampshire", "NH"},
    {"New Jersey", "NJ"},
    {"New Mexico", "NM"},
    {"New York", "NY"},
    {"North Carolina", "NC"},
    {"North Dakota", "ND"},
    {"Ohio", "OH"},
    {"Oklahoma", "OK"},
    {"Oregon", "OR"},
    {"Pennsylvania", "PA"},
    {"Rhode Island", "RI"},
    {"South Carolina", "SC"},
    {"South Dakota", "SD"},
    {"Tennessee", "TN"},
    {"Texas", "TX"},
    {"Utah", "UT"},
    {"Vermont", "VT"},
    {"Virgina", "VA"},
    {"Washington", "WA"},
    {"West Virginia", "WV"},
    {"Wisconsin", "WI"},
    {"Wyoming", "WY"},
};

// The position is the index that callers receive, so reordering changes what stored indexes mean.
// Values are 00BBGGRR: 0x0000FF at index 9 is pure red and 0xFF0000 at index 12 is pure blue. No
// value occurs twice, so each index survives the trip to a colour and back.
constexpr TColor kPalette[17] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                 0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF, 0xAAFFFF};

// Folds only a to z; other bytes, accented letters included, pass unchanged whatever the locale.
char UpperLetter(char C) { return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C; }

bool SameLetters(std::string_view A, std::string_view B) {
  // The sizes must be compared first: std::equal reads as many characters from B as A has.
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char x, char y) { return UpperLetter(x) == UpperLetter(y); });
}

}  // namespace

AnsiString MsgToStr(Word Message) {
  // Finds the first entry whose number is not below Message, which need not be equal: 4 is not in
  // the table and lands on entry 5.
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), Message,
                             [](const TMessageName& m, Word n) { return m.Number < n; });
  // The end test has to come first, since a number above 1024 leaves nothing to dereference. This
  // text is not padded, unlike a found name.
  if (it == std::end(kMessages) || it->Number != Message) return "UNKNOWN: " + vcl::IntToStr(Message);
  AnsiString name = it->Name;
  // "WM_WINDOWPOSCHANGING" has 20 characters and gets 4 spaces.
  name.resize(24, ' ');
  return name;
}

AnsiString StateAbrv(const AnsiString& Name) {
  // Guards the read of the first character below.
  if (Name.empty()) return AnsiString();
  if (Name == "?") return "??";
  char first = UpperLetter(Name[0]);
  // The first letter rules out most rows cheaply before the full comparison. "new york" folds to
  // 'N', fails on the earlier N names and returns "NY". Nothing is trimmed, so "Ohio " with a
  // trailing space finds no row.
  for (const TState& s : kStates)
    if (s.Name[0] == first && SameLetters(s.Name, Name)) return s.Code;
  return AnsiString();
}

AnsiString IntToState(Smallint N) {
  // Built once, on the first call, and kept; the language makes this initialisation safe when
  // threads race for it. The array takes its size from kStates, so the two can't drift apart.
  static const std::array<AnsiString, std::size(kStates)> codes = [] {
    std::array<AnsiString, std::size(kStates)> c;
    for (size_t i = 0; i < c.size(); ++i) c[i] = kStates[i].Code;
    // Code order differs from name order: Alabama is the first row, but "AK" sorts before "AL", so
    // 1 is Alaska and 2 is Alabama.
    std::sort(c.begin(), c.end());
    return c;
  }();
  // Zero has to be stopped here, because subtracting 1 from it as an unsigned index would wrap. 1
  // gives "AK" and 51 gives "WY".
  if (N < 1 || static_cast<size_t>(N) > codes.size()) return "??";
  return codes[static_cast<size_t>(N) - 1];
}

Byte ColorToByte(TColor Color) {
  // Only an exact match counts; there is no search for the nearest colour. A result of 0 can mean
  // black or a colour outside the palette, so a caller who must tell them apart has to check the
  // colour itself.
  for (Byte i = 0; i < std::size(kPalette); ++i)
    if (kPalette[i] == Color) return i;
  return 0;
}

// The bound keeps an index of 17 or more from reading past the table. A colour outside the palette
// that went through ColorToByte comes back black.
TColor ByteToColor(Byte Index) { return Index < std::size(kPalette) ? kPalette[Index] : 0; }

}  // namespace Kelvproc
