/*
 * Adapts stb_textedit to a one-line field of char32_t code points. The macros connect stb's hooks
 * to TextEntryString, that is, its text and its prefix-width callback. They also place stb's
 * editing key codes above the Unicode range. TextEntry turns key presses into stb keys or typed
 * characters, and turns mouse x into positions relative to the aligned text. After each stb key it
 * re-encodes the text as UTF-8, so Text() follows every edit.
 */
#include "TextEntry.h"

namespace {

// Printable characters are their own code points; editing keys live above the Unicode range.
constexpr int kKeyFlag = 0x200000;
// Shift is its own bit so it can be ORed onto any editing key; KeyToText treats a key with either
// flag as no text.
constexpr int kShiftFlag = 0x400000;

// Without a width callback every prefix measures zero.
float PrefixWidth(const TextEntryString* s, int count) {
  return s->width ? s->width(s->text, count) : 0.f;
}

// The whole text is one row one unit tall: x1 is the full width and num_chars runs from start to
// the end, so text "abc" from start 0 gives 3 characters.
void Layout(StbTexteditRow* row, TextEntryString* s, int start) {
  const int n = static_cast<int>(s->text.size()) - start;
  row->x0 = 0.f;
  row->x1 = PrefixWidth(s, static_cast<int>(s->text.size()));
  row->baseline_y_delta = 1.f;
  row->ymin = 0.f;
  row->ymax = 1.f;
  row->num_chars = n;
}

// A character's width is the difference of two prefixes: prefixes of 10 and 16 give 6.
float CharWidth(TextEntryString* s, int i) {
  return PrefixWidth(s, i + 1) - PrefixWidth(s, i);
}

void DeleteChars(TextEntryString* s, int at, int n) {
  s->text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
}

int InsertChars(TextEntryString* s, int at, const char32_t* chars, int n) {
  s->text.insert(static_cast<std::size_t>(at), chars, static_cast<std::size_t>(n));
  // Returning 1 tells stb the insert succeeded; this never refuses one.
  return 1;
}

// Editing keys, control codes below 32 and DEL give -1, so stb inserts nothing: 'a' (97) gives 97,
// kKeyFlag | 1 gives -1.
int KeyToText(int key) {
  return (key & (kKeyFlag | kShiftFlag)) != 0 || key < 32 || key == 127 ? -1 : key;
}

bool IsSpace(char32_t c) {
  return c == U' ' || c == U'\t';
}

} // namespace

#define STB_TEXTEDIT_STRINGLEN(s) static_cast<int>((s)->text.size())
#define STB_TEXTEDIT_LAYOUTROW(row, s, start) Layout(row, s, start)
#define STB_TEXTEDIT_GETWIDTH(s, n, i) CharWidth(s, i)
#define STB_TEXTEDIT_KEYTOTEXT(k) KeyToText(k)
#define STB_TEXTEDIT_GETCHAR(s, i) ((s)->text[static_cast<std::size_t>(i)])
#define STB_TEXTEDIT_NEWLINE U'\n'
#define STB_TEXTEDIT_IS_SPACE(c) IsSpace(c)
#define STB_TEXTEDIT_DELETECHARS(s, i, n) DeleteChars(s, i, n)
#define STB_TEXTEDIT_INSERTCHARS(s, i, c, n) InsertChars(s, i, c, n)
#define STB_TEXTEDIT_K_SHIFT kShiftFlag
#define STB_TEXTEDIT_K_LEFT (kKeyFlag | 1)
#define STB_TEXTEDIT_K_RIGHT (kKeyFlag | 2)
#define STB_TEXTEDIT_K_UP (kKeyFlag | 3)
#define STB_TEXTEDIT_K_DOWN (kKeyFlag | 4)
#define STB_TEXTEDIT_K_LINESTART (kKeyFlag | 5)
#define STB_TEXTEDIT_K_LINEEND (kKeyFlag | 6)
#define STB_TEXTEDIT_K_TEXTSTART (kKeyFlag | 7)
#define STB_TEXTEDIT_K_TEXTEND (kKeyFlag | 8)
#define STB_TEXTEDIT_K_DELETE (kKeyFlag | 9)
#define STB_TEXTEDIT_K_BACKSPACE (kKeyFlag | 10)
#define STB_TEXTEDIT_K_UNDO (kKeyFlag | 11)
#define STB_TEXTEDIT_K_REDO (kKeyFlag | 12)
#define STB_TEXTEDIT_K_WORDLEFT (kKeyFlag | 13)
#define STB_TEXTEDIT_K_WORDRIGHT (kKeyFlag | 14)
#define STB_TEXTEDIT_K_PGUP (kKeyFlag | 15)
#define STB_TEXTEDIT_K_PGDOWN (kKeyFlag | 16)
#define STB_TEXTEDIT_IMPLEMENTATION
#include <stb/stb_textedit.h>

TextEntry::TextEntry(IControl& control, const IText& textStyle, const IRECT& entryBounds, const char* text,
                     int entryValIdx, TextPrefixWidth width)
    : owner(&control), style(textStyle), bounds(entryBounds), valIdx(entryValIdx) {
  str.text = DecodeUtf8(text ? text : "");
  str.width = std::move(width);
  stb_textedit_initialize_state(&state, 1);
  // The whole pre-filled text is selected, so typing replaces it.
  state.select_start = 0;
  state.select_end = state.cursor = static_cast<int>(str.text.size());
  Sync();
}

// The field uses the editing keys, Shift with them to select, Ctrl with Left and Right to move by
// words, Ctrl+A, Ctrl+Z and Ctrl+Shift+Z, and keys that type. Ctrl+Alt types as well: some systems
// report AltGr so. It gives every other key with Ctrl or Alt no meaning.
TextEntry::EKeyResult TextEntry::OnKey(const IKeyPress& key) {
  // Shift is ORed onto the stb key so movement extends the selection.
  const int shift = key.S ? kShiftFlag : 0;
  const bool command = key.C || key.A;
  switch (key.VK) {
  case kVK_RETURN:
    return command ? EKeyResult::Unused : EKeyResult::Commit;
  case kVK_ESCAPE:
    return command ? EKeyResult::Unused : EKeyResult::Cancel;
  case kVK_BACK:
    return command ? EKeyResult::Unused : Edit(STB_TEXTEDIT_K_BACKSPACE);
  case kVK_DELETE:
    return command ? EKeyResult::Unused : Edit(STB_TEXTEDIT_K_DELETE);
  case kVK_LEFT:
    // Alt with an arrow is left unused; Ctrl moves by words instead of characters.
    return key.A ? EKeyResult::Unused : Edit((key.C ? STB_TEXTEDIT_K_WORDLEFT : STB_TEXTEDIT_K_LEFT) | shift);
  case kVK_RIGHT:
    return key.A ? EKeyResult::Unused
                 : Edit((key.C ? STB_TEXTEDIT_K_WORDRIGHT : STB_TEXTEDIT_K_RIGHT) | shift);
  case kVK_HOME:
  // With a single line, Up and Down go to the line's start and end, as Home and End do.
  case kVK_UP:
    return command ? EKeyResult::Unused : Edit(STB_TEXTEDIT_K_LINESTART | shift);
  case kVK_END:
  case kVK_DOWN:
    return command ? EKeyResult::Unused : Edit(STB_TEXTEDIT_K_LINEEND | shift);
  default:
    break;
  }
  // Exactly one of Ctrl or Alt: Ctrl+Alt and no modifier both fall through to typing below.
  if (key.A != key.C) {
    if (key.A)
      return EKeyResult::Unused;
    if (key.VK == 'A') {
      // Select-all sets stb's state directly; the text is unchanged, so no Sync is needed.
      state.select_start = 0;
      state.select_end = state.cursor = static_cast<int>(str.text.size());
      return EKeyResult::Edited;
    }
    if (key.VK == 'Z')
      return Edit(key.S ? STB_TEXTEDIT_K_REDO : STB_TEXTEDIT_K_UNDO);
    return EKeyResult::Unused;
  }
  // Each decoded code point is fed to stb as a key; a press without text is unused.
  const std::u32string typed = DecodeUtf8(key.utf8.data());
  if (typed.empty())
    return EKeyResult::Unused;
  for (char32_t c : typed)
    Key(static_cast<int>(c));
  return EKeyResult::Edited;
}

void TextEntry::OnPress(float x, float) {
  // y is fixed at 0.5, the middle of the single row Layout reports from 0 to 1.
  stb_textedit_click(&str, &state, x - TextLeft(), 0.5f);
}

void TextEntry::OnDrag(float x, float) {
  stb_textedit_drag(&str, &state, x - TextLeft(), 0.5f);
}

float TextEntry::TextLeft() const {
  const float w = PrefixWidth(&str, static_cast<int>(str.text.size()));
  constexpr float pad = 3.f; // keeps the caret off the field's edge
  switch (style.align) {
  case EAlign::Near:
    return bounds.L + pad;
  case EAlign::Far:
    // Far alignment ends the text pad points inside the right edge.
    return bounds.R - pad - w;
  case EAlign::Center:
    break;
  }
  // Centred: with MW() 100 and width 40 the text starts at 80.
  return bounds.MW() - 0.5f * w;
}

float TextEntry::CaretX(int position) const {
  return TextLeft() + PrefixWidth(&str, std::clamp(position, 0, static_cast<int>(str.text.size())));
}

void TextEntry::Key(int stbKey) {
  stb_textedit_key(&str, &state, stbKey);
  // Sync runs after every stb key so the UTF-8 copy matches the edited text.
  Sync();
}

TextEntry::EKeyResult TextEntry::Edit(int stbKey) {
  Key(stbKey);
  return EKeyResult::Edited;
}

void TextEntry::Sync() {
  utf8 = EncodeUtf8(str.text);
}

std::u32string DecodeUtf8(const char* text) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    char32_t c = *p;
    // Stays -1 for continuation bytes and lead bytes from 0xF8 up.
    int extra = -1;
    if (c < 0x80) {
      extra = 0;
    } else if (c >= 0xC0 && c < 0xE0) {
      c &= 0x1F;
      extra = 1;
    } else if (c >= 0xE0 && c < 0xF0) {
      c &= 0x0F;
      extra = 2;
    } else if (c >= 0xF0 && c < 0xF8) {
      c &= 0x07;
      extra = 3;
    }
    ++p;
    // An unusable lead byte becomes U+FFFD and consumes just that byte.
    if (extra < 0) {
      out.push_back(0xFFFD);
      continue;
    }
    bool valid = true;
    for (int i = 0; i < extra; ++i, ++p) {
      // On a byte that isn't a continuation, including the terminating zero, p stays on it, so the
      // outer loop reads it again as a new lead byte.
      if ((*p & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      // Example: 0xC3 0xA9 gives (0x03 << 6) | 0x29 = 0xE9.
      c = (c << 6) | (*p & 0x3F);
    }
    out.push_back(valid ? c : char32_t{0xFFFD});
  }
  return out;
}

std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    // The byte count follows the code point's range: U+E9 encodes as 0xC3 0xA9.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}
