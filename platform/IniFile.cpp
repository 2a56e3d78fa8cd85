/*
 * Keeps the profile as its raw lines, so that writing one key and saving gives every other line
 * back byte for byte, carriage returns included. Load splits the file at line feeds. Find walks
 * the lines, tracking whether it is inside the first section whose header matches. GetString and
 * GetInt both read through Find and then Unquoted. Set edits or inserts one line, and Written
 * quotes the value so that it reads back unchanged. Text and Save join the lines again.
 */
#include "IniFile.h"

#include <algorithm>
#include <limits>
#include <sstream>

#include "Utf8.h"
#include "WholeFile.h"

namespace {

std::string_view Trim(std::string_view text) {
  // Carriage returns count as space here, so CRLF files parse like LF files. A line that is only
  // spaces, for example " \t\r", gives an empty view.
  const std::size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos)
    return {};
  const std::size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Only ASCII A to Z are folded. Bytes of other characters, UTF-8 included, must be equal.
    if (x >= 'A' && x <= 'Z')
      x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z')
      y = static_cast<char>(y - 'A' + 'a');
    if (x != y)
      return false;
  }
  return true;
}

// "[name]" gives name.
std::optional<std::string_view> SectionName(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() != '[')
    return std::nullopt;
  // Anything after the first ']' is ignored, so "[ main ] x" gives "main" and "[]" gives an empty
  // name. A '[' line without ']' is neither a section nor a key.
  const std::size_t close = text.find(']');
  if (close == std::string_view::npos)
    return std::nullopt;
  return Trim(text.substr(1, close - 1));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

// "key = value" gives both, trimmed; comments and lines without '=' give nothing.
std::optional<KeyLine> ParseKey(std::string_view line) {
  const std::string_view text = Trim(line);
  if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[')
    return std::nullopt;
  // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c".
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos)
    return std::nullopt;
  return KeyLine{Trim(text.substr(0, equals)), Trim(text.substr(equals + 1))};
}

// One pair of matching quotes around a value is dropped, as the Windows profile read does.
std::string_view Unquoted(std::string_view value) {
  // A single quote character alone, or mismatched quotes such as "a', is left as it is.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// A value that the reading would change, by its quotes or its spaces around it, is written inside
// one more pair of quotes.
std::string Written(std::string_view value) {
  // A value of " x" is written as "\" x\"". Find trims that line's value but keeps the quotes, and
  // Unquoted then gives " x" back.
  if (Unquoted(value).size() == value.size() && Trim(value).size() == value.size())
    return std::string(value);
  return "\"" + std::string(value) + "\"";
}

} // namespace

bool IniFile::Load(const std::string& path) {
  // Cleared first, so a failed read leaves an empty document rather than the previous one.
  lines.clear();
  const std::optional<std::string> text = ReadWholeFile(path, kMostBytes);
  if (!text)
    return false;
  for (std::size_t start = 0; start < text->size();) {
    // The min turns npos into the text's end, which takes the last line when it has no line feed.
    // A final line feed adds no empty line, because start then equals the size.
    const std::size_t end = std::min(text->find('\n', start), text->size());
    lines.emplace_back(*text, start, end - start);
    start = end + 1;
  }
  return true;
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  bool inSection = false;
  for (const std::string& line : lines) {
    if (const auto name = SectionName(line)) {
      // Once inside the matching section, the next header of any name ends the search.
      if (inSection)
        return std::nullopt; // only the first section of that name is read
      inSection = SameName(*name, section);
      continue;
    }
    if (!inSection)
      continue;
    if (const auto entry = ParseKey(line); entry && SameName(entry->key, key))
      return std::string(entry->value);
  }
  return std::nullopt;
}

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view fallback,
                               std::size_t bufferSize) const {
  const std::optional<std::string> found = Find(section, key);
  const std::string_view value = found ? Unquoted(*found) : fallback;
  // Zero gives an empty string, even for the fallback. Any other size leaves room for a
  // terminator, so the limit passed is bufferSize - 1.
  if (bufferSize == 0)
    return {};
  return std::string(value.substr(0, Utf8PrefixLength(value, bufferSize - 1)));
}

std::uint32_t IniFile::GetInt(std::string_view section, std::string_view key, std::uint32_t fallback) const {
  const std::optional<std::string> found = Find(section, key);
  if (!found)
    return fallback;
  const std::string_view text = Unquoted(*found); // the integer read goes through the string read
  if (text.empty())
    return fallback;
  std::size_t i = 0;
  bool negative = false;
  // A lone "-" or "+" reads no digits and gives 0.
  if (text[i] == '-' || text[i] == '+')
    negative = text[i++] == '-';
  std::uint64_t magnitude = 0;
  constexpr std::uint64_t kMost = std::numeric_limits<std::uint32_t>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    magnitude = std::min(magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0'), kMost + 1);
  if (magnitude > kMost)
    return static_cast<std::uint32_t>(kMost);
  const auto value = static_cast<std::uint32_t>(magnitude);
  // "-1" gives 0u - 1 = 4294967295. "12abc" gives 12.
  return negative ? static_cast<std::uint32_t>(0u - value) : value;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string entry = std::string(key) + "=" + Written(value);
  // The whole entry, key included, is made one line, so the document's line list stays in step
  // with the text.
  for (char& c : entry)
    if (c == '\n' || c == '\r')
      c = ' ';

  std::size_t header = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto name = SectionName(lines[i]);
    if (name && SameName(*name, section)) {
      header = i;
      break;
    }
  }
  if (header == lines.size()) {
    // With no section of that name, the header and entry are appended at the document's end.
    lines.push_back("[" + std::string(section) + "]");
    lines.push_back(entry);
    return;
  }
  // New keys go after the section's last non-blank line, so blank separators stay where they are.
  std::size_t insertAt = header + 1;
  // The scan stops at the next header. Only the first section of that name is edited, which
  // matches what Find reads.
  for (std::size_t i = header + 1; i < lines.size() && !SectionName(lines[i]); ++i) {
    if (const auto found = ParseKey(lines[i]); found && SameName(found->key, key)) {
      lines[i] = entry;
      return;
    }
    // Comments count as non-blank. With "[a]", "x=1", "" and "[b]", insertAt ends at 2, so a new
    // key goes before the blank line.
    if (!Trim(lines[i]).empty())
      insertAt = i + 1;
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
}

std::string IniFile::Text() const {
  std::ostringstream text;
  // Every line gets a line feed, so the output always ends with one, and an empty document gives
  // "".
  for (const std::string& line : lines)
    text << line << '\n';
  return text.str();
}

bool IniFile::Save(const std::string& path) const {
  const std::string text = Text();
  // A file that Load refuses would leave every later run on its defaults.
  if (text.size() > kMostBytes)
    return false;
  return ReplaceWholeFile(path, text);
}
