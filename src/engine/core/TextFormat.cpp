/*
 * Formats printf-style text into a fixed buffer while counting the length the whole result would
 * need. formatEngineText() walks the format once: literal characters go straight to Output, and
 * ordinary conversions are rebuilt as specs of their own that putFormatted() hands to snprintf
 * with one argument. Wide text takes a separate path through putWideText(). Arguments come off one
 * va_list in format order, so a conversion must take exactly the type that was passed, or the ones
 * after it read wrong values.
 */
#include "engine/core/TextFormat.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

namespace ORV {

namespace {

// Appends text to the output, keeping count of the full length.
struct Output {
  char* buffer;
  std::uint32_t size;
  std::uint32_t length = 0;

  void put(char c) {
    // The last byte is kept for the terminator: with size 4, indexes 0 to 2 are stored. A size of
    // 0 stores nothing, yet the count still grows.
    if (length + 1 < size) buffer[length] = c;
    ++length;
  }
  void put(const char* text, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) put(text[i]);
  }
};

// Formats one conversion spec with snprintf into a growing scratch string.
template <typename Arg>
void putFormatted(Output& out, const std::string& spec, Arg value) {
  char small[128];
  int n = std::snprintf(small, sizeof small, spec.c_str(), value);
  // The argument was already taken by the caller, so dropping a failed conversion leaves the later
  // ones aligned.
  if (n < 0) return;
  if (static_cast<std::size_t>(n) < sizeof small) {
    out.put(small, static_cast<std::size_t>(n));
    return;
  }
  // n excludes the terminator, hence the extra byte: a 200-character result gets 201 bytes and a
  // second pass.
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec.c_str(), value);
  out.put(big.data(), static_cast<std::size_t>(n));
}

// %ls: low bytes of a 16-bit text, honouring precision (max units) and width.
void putWideText(Output& out, const char16_t* text, bool leftAlign, int width, int precision) {
  if (text == nullptr) text = u"(null)";
  std::size_t n = 0;
  while (text[n] != 0 && (precision < 0 || n < static_cast<std::size_t>(precision))) ++n;
  // Without a width the caller passes -1, which gives no padding; width 6 with 4 units gives 2
  // spaces.
  int pad = width > static_cast<int>(n) ? width - static_cast<int>(n) : 0;
  if (!leftAlign)
    for (int i = 0; i < pad; ++i) out.put(' ');
  for (std::size_t i = 0; i < n; ++i) out.put(static_cast<char>(text[i] & 0xff));
  if (leftAlign)
    for (int i = 0; i < pad; ++i) out.put(' ');
}

}  // namespace

std::uint32_t formatEngineText(char* buffer, std::uint32_t bufferSize, const char* fmt, va_list args) {
  Output out{buffer, bufferSize};
  va_list ap;
  // Reading from a copy leaves the caller's args where it was.
  va_copy(ap, args);
  const char* p = fmt;
  while (*p != 0) {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    const char* start = p++;
    if (*p == '%') {
      out.put('%');
      ++p;
      continue;
    }
    // flags, width, precision: '*' takes an int argument, folded into the conversion text
    std::string spec = "%";
    bool leftAlign = false;
    while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) {
      if (*p == '-') leftAlign = true;
      spec += *p++;
    }
    int width = -1;
    if (*p == '*') {
      width = va_arg(ap, int);
      // A negative '*' width means left alignment, as in printf: -8 becomes "%-8".
      if (width < 0) {
        leftAlign = true;
        width = -width;
        spec += '-';
      }
      spec += std::to_string(width);
      ++p;
    } else {
      if (*p >= '0' && *p <= '9') width = 0;
      while (*p >= '0' && *p <= '9') {
        width = width * 10 + (*p - '0');
        spec += *p++;
      }
    }
    int precision = -1;
    if (*p == '.') {
      spec += *p++;
      precision = 0;
      if (*p == '*') {
        precision = va_arg(ap, int);
        spec += std::to_string(precision < 0 ? 0 : precision);
        if (precision < 0) precision = -1;
        ++p;
      } else {
        while (*p >= '0' && *p <= '9') {
          precision = precision * 10 + (*p - '0');
          spec += *p++;
        }
      }
    }
    // Length letters are gathered together so that "hh" and "ll" stay whole.
    std::string length;
    while (*p != 0 && std::strchr("hljztL", *p) != nullptr) length += *p++;
    const char conversion = *p;
    if (conversion == 0) {
      // a lone '%' at the end is copied as it stands
      out.put(start, static_cast<std::size_t>(p - start));
      break;
    }
    ++p;
    spec += length;
    spec += conversion;
    switch (conversion) {
      case 'd':
      case 'i':
        // Types narrower than int are promoted when passed through "...", so "h" and "hh" fall to
        // the int branch; the letters stay in spec and make snprintf narrow the value.
        if (length == "ll")
          putFormatted(out, spec, va_arg(ap, long long));
        else if (length == "l")
          putFormatted(out, spec, va_arg(ap, long));
        else if (length == "j")
          putFormatted(out, spec, va_arg(ap, std::intmax_t));
        else if (length == "z" || length == "t")
          putFormatted(out, spec, va_arg(ap, std::ptrdiff_t));
        else
          putFormatted(out, spec, va_arg(ap, int));
        break;
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        if (length == "ll")
          putFormatted(out, spec, va_arg(ap, unsigned long long));
        else if (length == "l")
          putFormatted(out, spec, va_arg(ap, unsigned long));
        else if (length == "j")
          putFormatted(out, spec, va_arg(ap, std::uintmax_t));
        else if (length == "z" || length == "t")
          putFormatted(out, spec, va_arg(ap, std::size_t));
        else
          putFormatted(out, spec, va_arg(ap, unsigned int));
        break;
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A':
        if (length == "L")
          putFormatted(out, spec, va_arg(ap, long double));
        else
          putFormatted(out, spec, va_arg(ap, double));
        break;
      case 'c':
        // Drops the length letters: "%-5lc" has size 5, so substr(1, 2) keeps "-5" and the result
        // is "%-5c".
        putFormatted(out, "%" + spec.substr(1, spec.size() - 1 - length.size() - 1) + "c", va_arg(ap, int));
        break;
      case 's':
        // snprintf would read %ls as wchar_t, whose size differs between platforms, so 16-bit text
        // is handled here.
        if (length == "l") {
          putWideText(out, va_arg(ap, const char16_t*), leftAlign, width, precision);
        } else {
          const char* text = va_arg(ap, const char*);
          putFormatted(out, spec, text != nullptr ? text : "(null)");
        }
        break;
      case 'p':
        putFormatted(out, spec, va_arg(ap, void*));
        break;
      case 'n':
        // writing through an argument pointer is not supported: the argument is consumed
        (void)va_arg(ap, void*);
        break;
      default:
        // unknown conversion: copied as it stands
        out.put(start, static_cast<std::size_t>(p - start));
        break;
    }
  }
  va_end(ap);
  // Cut text is terminated in the last byte: bufferSize 8 ends length 5 at index 5 and length 20
  // at index 7.
  if (bufferSize > 0) buffer[out.length < bufferSize ? out.length : bufferSize - 1] = 0;
  return out.length;
}

}  // namespace ORV
