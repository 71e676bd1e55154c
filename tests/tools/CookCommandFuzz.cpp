// libFuzzer target over tavrin-cook's command line, as the build runs it: the
// input is a description file given to `tavrin-cook cook`. The tool answers 0
// with the cooked file written, or 1 with one line naming the file and nothing
// written; never 2 (usage), a crash, an abort or undefined behaviour. A file it
// writes dumps (`tavrin-cook dump --class`) to a description that cooks back to
// the same bytes, and cooking the input again gives the same description but
// for the object ids the engine hands out: cooking is a function of its source.
//
// With TAVRIN_FUZZ_WRITE_SEEDS=<folder> in the environment the target writes the
// game's own descriptions (data/) there as seeds and exits.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cook/Cook.h"
#include "cook/CookCommandLine.h"
#include "support/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;
using TavrinCook::Json;

/// The tool's commands, and a folder for the files they read and write.
struct Tool {
  TavrinCook::CookCommandLine commands;
  fs::path folder = TestSupport::fuzzScratchFolder("cook");

  /// Runs a command; out and err get what it prints.
  int run(const std::vector<std::string>& arguments, std::string& out, std::string& err) {
    out.clear();
    err.clear();
    return commands.run(arguments, out, err);
  }
  std::string path(const char* name) const { return (folder / name).string(); }
};

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz_cook_command: %s\n", what.c_str());
  std::abort();
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

/// value without the ids the engine hands out to objects that give none.
Json withoutObjectIds(const Json& value) {
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key() != "ObjectId") out[it.key()] = withoutObjectIds(it.value());
    }
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& element : value) out.push_back(withoutObjectIds(element));
    return out;
  }
  return value;
}

/// Cooks input to output; on a refusal, checks it is one line naming input and leaves no file.
int cook(Tool& tool, const std::string& input, const std::string& output, std::string& err) {
  std::error_code ec;
  fs::remove(output, ec);
  std::string out;
  const int status = tool.run({"cook", input, output}, out, err);
  if (status == 1) {
    if (err.rfind("tavrin-cook: " + input + ": ", 0) != 0 || err.find('\n') != err.size() - 1)
      fail("a refusal is not one line naming the file: " + err);
    if (fs::exists(output) || fs::exists(output + ".tmp")) fail("a refused description left a file: " + err);
  } else if (status != 0 || !out.empty() || !err.empty() || !fs::exists(output)) {
    fail("cook answered " + std::to_string(status) + " with \"" + err + "\"");
  }
  return status;
}

/// The description the tool dumps from output, read as the class className.
Json dump(Tool& tool, const std::string& output, const std::string& className) {
  std::string text;
  std::string err;
  if (tool.run({"dump", output, "--class", className}, text, err) != 0)
    fail("a cooked file does not dump: " + err);
  try {
    return Json::parse(text);
  } catch (const Json::exception& e) {
    fail(std::string("a dump is no JSON: ") + e.what());
  }
}

std::vector<TestSupport::FuzzBytes> seeds() {
  std::vector<TestSupport::FuzzBytes> out;
  for (const char* folder :
       {"scenes", "actors", "terrain", "materials", "vesk", "vesk/gameconfig", "vesk/feedback"}) {
    for (TestSupport::FuzzBytes& file : TestSupport::dataFiles(folder, ".json"))
      out.push_back(std::move(file));
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return TestSupport::startFuzzTarget(seeds, ".json"); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Tool& tool = TestSupport::fuzzFixture<Tool>();
  const std::string input = tool.path("fuzz.json");
  const std::string output = tool.path("fuzz.ckd");
  const std::string source(reinterpret_cast<const char*>(data), size);
  writeFile(input, source);
  std::string err;
  if (cook(tool, input, output, err) != 0) return 0;
  const std::string bytes = readFile(output);

  // a description the tool cooked is JSON whose "NAME" is the class of the file
  const std::string className = Json::parse(source)["NAME"].get<std::string>();
  const Json dumped = dump(tool, output, className);
  const std::string dumpInput = tool.path("dump.json");
  const std::string dumpOutput = tool.path("dump.ckd");
  writeFile(dumpInput, dumped.dump());
  if (cook(tool, dumpInput, dumpOutput, err) != 0) fail("a dump does not cook: " + err);
  if (readFile(dumpOutput) != bytes) fail("a dump cooks to other bytes than its file");

  // the same source again: the same file, but for the ids of objects that give none (a
  // second cook can meet an id the source gives among those handed out, and be refused)
  const std::string again = tool.path("again.ckd");
  if (cook(tool, input, again, err) != 0) {
    if (err.find("ObjectId") == std::string::npos) fail("a second cook of one source is refused: " + err);
    return 0;
  }
  const std::string difference =
      TavrinCook::firstDifference(withoutObjectIds(dumped), withoutObjectIds(dump(tool, again, className)));
  if (!difference.empty())
    fail("two cooks of one source differ at " + difference.substr(0, difference.find(": ")));
  return 0;
}
