// Writes the page's catalogue: the translations of a catalogue of po/ (merged with the sources'
// messages by the build) whose messages stand in the page's own sources, as a script that the
// page reads before its other scripts (frontend/web/page/messages.js looks them up).
//
//   ky_page_messages OUT.js FOLDER[:FOLDER...] [LANGUAGE=MERGED.po...]
//
// A message is the page's when one of its references ("#: frontend/web/page/kysymora.js:12")
// starts with one of the folders (a file named there instead stands for itself). Without a catalogue the page is all English. Untranslated and fuzzy messages are left out: the page
// shows them in English, as the programs do.
//
//   ky_page_messages --html PAGE.html OUT.js
//
// lays out the texts of a page's elements marked data-message (their text, title, aria-label
// and a meta element's content; one element on one line, without entities) as tr("...")
// calls, each on the line of its element, for xgettext to read as JavaScript under the page's
// own name.
//
//   ky_page_messages --manifest-texts PAGE.webmanifest OUT.js
//   ky_page_messages --manifests PAGE.webmanifest OUT_DIR [LANGUAGE=MERGED.po...]
//
// do the same for the texts of the web manifest (its name, short name and description, one
// field a line), and write a manifest of each catalogue's language into OUT_DIR, its texts
// translated and its "lang" the language's: PAGE.LANGUAGE.webmanifest, which the page links
// in that language (frontend/web/page/messages.js).
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
  std::vector<std::string> references;
  bool fuzzy = false;
  std::string msgid;
  bool plural = false;
  std::vector<std::string> msgstr;  // one, or one per plural form
};

// The text of a quoted line of a catalogue, its escapes undone.
std::string unquoted(const std::string& line) {
  const std::size_t open = line.find('"');
  const std::size_t close = line.rfind('"');
  std::string out;
  if (open == std::string::npos || close <= open) return out;
  for (std::size_t i = open + 1; i < close; ++i) {
    if (line[i] != '\\' || i + 1 >= close) {
      out += line[i];
      continue;
    }
    const char c = line[++i];
    out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return out;
}

std::vector<Entry> read_catalogue(std::istream& in) {
  std::vector<Entry> entries;
  Entry entry;
  std::string* text = nullptr;  // where a continued string goes on
  const auto finish = [&] {
    if (!entry.msgid.empty()) entries.push_back(entry);
    entry = Entry{};
    text = nullptr;
  };
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) {
      finish();
    } else if (line.rfind("#:", 0) == 0) {
      std::istringstream refs(line.substr(2));
      for (std::string ref; refs >> ref;) entry.references.push_back(ref);
    } else if (line.rfind("#,", 0) == 0) {
      entry.fuzzy = entry.fuzzy || line.find("fuzzy") != std::string::npos;
    } else if (line[0] == '#') {
      // A comment, or a message no source has any more.
    } else if (line.rfind("msgid_plural", 0) == 0) {
      entry.plural = true;
      text = nullptr;
    } else if (line.rfind("msgid", 0) == 0) {
      entry.msgid = unquoted(line);
      text = &entry.msgid;
    } else if (line.rfind("msgstr", 0) == 0) {
      entry.msgstr.push_back(unquoted(line));
      text = &entry.msgstr.back();
    } else if (line[0] == '"' && text != nullptr) {
      *text += unquoted(line);
    }
  }
  finish();
  return entries;
}

// A JavaScript string literal of UTF-8 text, ASCII only, so that the script reads the same
// whatever the charset it is served with.
std::string literal(const std::string& utf8, bool ascii = true) {
  std::string out = "\"";
  char buf[16];
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (!ascii && c >= 0x80) {
      out += utf8[i++];
      continue;
    }
    char32_t code = c;
    std::size_t length = 1;
    if (c >= 0xF0) {
      code = c & 0x07U;
      length = 4;
    } else if (c >= 0xE0) {
      code = c & 0x0FU;
      length = 3;
    } else if (c >= 0xC0) {
      code = c & 0x1FU;
      length = 2;
    }
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3FU);
    }
    i += length;
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code >= 0x20 && code < 0x7F) {
      out += static_cast<char>(code);
    } else if (code > 0xFFFF) {
      const char32_t v = code - 0x10000;
      std::snprintf(buf, sizeof buf, "\\u%04x\\u%04x", static_cast<unsigned>(0xD800 + (v >> 10)),
                    static_cast<unsigned>(0xDC00 + (v & 0x3FF)));
      out += buf;
    } else {
      std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(code));
      out += buf;
    }
  }
  return out + "\"";
}

// The marked texts of one line of a page.
std::vector<std::string> marked_texts(const std::string& line) {
  std::vector<std::string> texts;
  const std::size_t mark = line.find("data-message");
  if (mark == std::string::npos) return texts;
  const std::size_t tag_start = line.rfind('<', mark);
  const std::size_t tag_end = line.find('>', mark);
  if (tag_start == std::string::npos || tag_end == std::string::npos) return texts;
  const std::string tag = line.substr(tag_start, tag_end - tag_start);
  for (const char* attribute : {" title=\"", " aria-label=\"", " content=\""}) {
    const std::size_t at = tag.find(attribute);
    if (at == std::string::npos) continue;
    const std::size_t from = at + std::string(attribute).size();
    texts.push_back(tag.substr(from, tag.find('"', from) - from));
  }
  const std::size_t end = line.find('<', tag_end);
  std::string text = line.substr(tag_end + 1, end == std::string::npos ? std::string::npos : end - tag_end - 1);
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  if (!text.empty()) texts.push_back(text);
  return texts;
}

int write_html_texts(const char* page_path, const std::string& out_path) {
  std::ifstream in(page_path);
  if (!in) {
    std::fprintf(stderr, "ky_page_messages: cannot read %s\n", page_path);
    return 1;
  }
  std::string out;
  for (std::string line; std::getline(in, line);) {
    for (const std::string& text : marked_texts(line)) out += "tr(" + literal(text, false) + "); ";
    out += "\n";
  }
  std::ofstream file(out_path, std::ios::binary);
  file << out;
  file.close();
  if (!file) {
    std::fprintf(stderr, "ky_page_messages: cannot write %s\n", out_path.c_str());
    return 1;
  }
  return 0;
}

// The fields of a web manifest that a reader sees, each on a line of its own ("name": "..."):
// where a line holds one, the value's place in it.
struct ManifestText {
  std::size_t start = 0;  // the opening quote of the value
  std::size_t end = 0;    // its closing quote
};
std::optional<ManifestText> manifest_text(const std::string& line) {
  for (const char* field : {"\"name\":", "\"short_name\":", "\"description\":"}) {
    const std::size_t at = line.find(field);
    if (at == std::string::npos) continue;
    const std::size_t start = line.find('"', at + std::string(field).size());
    const std::size_t end = start == std::string::npos ? start : line.find('"', start + 1);
    if (end != std::string::npos) return ManifestText{start, end};
  }
  return std::nullopt;
}

bool write_file(const std::string& path, const std::string& text) {
  const std::string tmp_path = path + ".tmp";
  std::ofstream out(tmp_path, std::ios::binary);
  out << text;
  out.close();
  if (!out || std::rename(tmp_path.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "ky_page_messages: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

std::optional<std::vector<std::string>> read_lines(const char* path) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "ky_page_messages: cannot read %s\n", path);
    return std::nullopt;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int write_manifest_texts(const char* manifest_path, const std::string& out_path) {
  const auto lines = read_lines(manifest_path);
  if (!lines) return 1;
  std::string out;
  for (const std::string& line : *lines) {
    if (const auto text = manifest_text(line)) {
      out += "tr(" + line.substr(text->start, text->end - text->start + 1) + ");";
    }
    out += "\n";
  }
  return write_file(out_path, out) ? 0 : 1;
}

// The manifest in each catalogue's language: PAGE.LANGUAGE.webmanifest beside where PAGE goes.
int write_manifests(const char* manifest_path, const std::string& out_dir, int count, char** catalogues) {
  const auto lines = read_lines(manifest_path);
  if (!lines) return 1;
  std::string name = manifest_path;
  name = name.substr(name.find_last_of('/') + 1);
  const std::size_t dot = name.rfind('.');
  for (int i = 0; i < count; ++i) {
    const std::string pair = catalogues[i];
    const std::string language = pair.substr(0, pair.find('='));
    std::ifstream in(pair.substr(pair.find('=') + 1));
    if (!in) {
      std::fprintf(stderr, "ky_page_messages: cannot read %s\n", pair.c_str());
      return 1;
    }
    const std::vector<Entry> entries = read_catalogue(in);
    std::string out;
    for (std::string line : *lines) {
      if (const std::size_t lang = line.find("\"lang\":"); lang != std::string::npos) {
        const std::size_t start = line.find('"', lang + 7);
        const std::size_t end = start == std::string::npos ? start : line.find('"', start + 1);
        if (end != std::string::npos) line.replace(start, end - start + 1, literal(language));
      } else if (const auto text = manifest_text(line)) {
        // The value as written: the manifest's texts are plain, without escapes.
        const std::string english = line.substr(text->start + 1, text->end - text->start - 1);
        for (const Entry& e : entries) {
          if (e.msgid == english && !e.fuzzy && !e.plural && !e.msgstr.empty() && !e.msgstr.front().empty()) {
            line.replace(text->start, text->end - text->start + 1, literal(e.msgstr.front()));
          }
        }
      }
      out += line + "\n";
    }
    if (!write_file(out_dir + "/" + name.substr(0, dot) + "." + language + name.substr(dot), out)) return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--html") return write_html_texts(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "--manifest-texts") return write_manifest_texts(argv[2], argv[3]);
  if (argc >= 4 && std::string(argv[1]) == "--manifests") return write_manifests(argv[2], argv[3], argc - 4, argv + 4);
  if (argc < 3) {
    std::fputs("usage: ky_page_messages OUT.js FOLDER[:FOLDER...] [LANGUAGE=MERGED.po...] | --html PAGE.html OUT.js |\n"
               "       --manifest-texts PAGE.webmanifest OUT.js | --manifests PAGE.webmanifest OUT_DIR [LANGUAGE=MERGED.po...]\n",
               stderr);
    return 2;
  }
  std::vector<std::string> folders;
  for (std::istringstream list(argv[2]); !list.eof();) {
    std::string folder;
    std::getline(list, folder, ':');
    if (!folder.empty()) folders.push_back(folder);
  }
  // One part of the page's catalogue: the page reads one at its start, and another when it
  // fetches a program that speaks more (frontend/web/page/messages.js looks in them all).
  std::string script =
      "// Texts of the page in the languages of po/ (tools/page_messages.cpp): each English text\n"
      "// and its translation, a list of forms where a number chooses.\n"
      "(window.kysymoraCatalogues = window.kysymoraCatalogues || []).push({";
  for (int arg = 3; arg < argc; ++arg) {
    const std::string pair = argv[arg];
    const std::string language = pair.substr(0, pair.find('='));
    const std::string po = pair.substr(pair.find('=') + 1);
    std::ifstream in(po);
    if (!in) {
      std::fprintf(stderr, "ky_page_messages: cannot read %s\n", po.c_str());
      return 1;
    }
    std::string pairs;
    for (const Entry& e : read_catalogue(in)) {
      bool page = false;
      for (const std::string& ref : e.references) {
        for (const std::string& folder : folders) page = page || ref.rfind(folder, 0) == 0;
      }
      bool translated = !e.msgstr.empty();
      for (const std::string& s : e.msgstr) translated = translated && !s.empty();
      if (!page || e.fuzzy || !translated) continue;
      pairs += (pairs.empty() ? "\n    " : ",\n    ") + literal(e.msgid) + ": ";
      if (e.plural) {
        pairs += "[";
        for (std::size_t i = 0; i < e.msgstr.size(); ++i) pairs += (i ? ", " : "") + literal(e.msgstr[i]);
        pairs += "]";
      } else {
        pairs += literal(e.msgstr.front());
      }
    }
    script += (arg > 3 ? ",\n  " : "\n  ") + literal(language) + ": {" + pairs + "\n  }";
  }
  script += argc > 3 ? "\n});\n" : "});\n";
  return write_file(argv[1], script) ? 0 : 1;
}
