// The layers of src/: every #include "..." of a file points into its own layer or one below, in
// the order the README's developer section lists them (a numbered list, bottom first).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Layers = std::map<std::string, int>;  // layer name to height, 0 at the bottom

// The numbered list that opens the section "## For developers": "1. `platform/`: ...".
Layers read_layers(const fs::path& readme) {
    static const std::regex item(R"(^\d+\. `([^`/]+)/?`)");
    Layers layers;
    std::ifstream in(readme);
    std::string line;
    bool in_section = false;
    while (std::getline(in, line)) {
        if (line.rfind("## ", 0) == 0) {
            if (in_section) break;
            in_section = line == "## For developers";
            continue;
        }
        std::smatch m;
        if (in_section && std::regex_search(line, m, item)) {
            const int height = int(layers.size());
            layers.emplace(m[1].str(), height);
        }
    }
    return layers;
}

// The layer of a path below src/: its first component (main.cpp for the file in src/ itself).
std::string layer_of(const fs::path& below_src) {
    return below_src.begin()->string();
}

// Where the compiler finds a quoted include: beside the including file first, then in src/.
fs::path resolve(const fs::path& src, const fs::path& file, const std::string& included) {
    const fs::path beside = (file.parent_path() / included).lexically_normal();
    if (fs::exists(beside)) return beside.lexically_relative(src);
    return fs::path(included).lexically_normal();
}

// One line per fault: an include that points up or out of the table, or a file whose own layer
// the table does not list.
std::vector<std::string> layer_faults(const fs::path& src, const Layers& layers, int& files) {
    static const std::regex include_line(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> faults;
    files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const fs::path& path = entry.path();
        const std::string ext = path.extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        ++files;
        const fs::path rel = path.lexically_relative(src);
        const auto own = layers.find(layer_of(rel));
        if (own == layers.end()) {
            faults.push_back(rel.string() + ": its layer " + layer_of(rel) + " is not listed");
            continue;
        }
        std::ifstream in(path);
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, include_line)) continue;
            const std::string target = layer_of(resolve(src, path, m[1].str()));
            const auto it = layers.find(target);
            const std::string where = rel.string() + ":" + std::to_string(n) + ": " + m[1].str();
            if (it == layers.end())
                faults.push_back(where + " is in " + target + ", which is not listed");
            else if (it->second > own->second)
                faults.push_back(where + " is in " + target + ", above " + own->first);
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

TEST(Layers, EveryIncludeOfTheSourcesPointsDown) {
    const fs::path root(KV_SOURCE_DIR);
    const Layers layers = read_layers(root / "README.md");
    ASSERT_GE(layers.size(), 5u) << "no numbered layer list in README.md";
    EXPECT_EQ(layers.at("platform"), 0) << "the platform is the bottom layer";
    EXPECT_EQ(layers.at("main.cpp"), int(layers.size()) - 1) << "main.cpp is the top";
    for (const auto& [name, height] : layers)
        EXPECT_TRUE(fs::exists(root / "src" / name)) << "README lists " << name << ", not in src/";

    int files = 0;
    const std::vector<std::string> faults = layer_faults(root / "src", layers, files);
    EXPECT_GT(files, 50) << "too few sources found under src/";
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
}

// A small tree with one fault of each kind, and includes that are in order.
TEST(Layers, TheCheckFindsEachKindOfFault) {
    const fs::path dir = fs::temp_directory_path() / ("kv-layers-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "src");
    auto put = [&](const std::string& rel, const std::string& text) {
        fs::create_directories((dir / "src" / rel).parent_path());
        std::ofstream(dir / "src" / rel) << text;
    };
    std::ofstream(dir / "README.md") << "# X\n\n## For developers\n\n"
                                     << "1. `platform/`: the bottom\n2. `core/`\n"
                                     << "3. `plot/`: drawing\n4. `app/`\n5. `main.cpp`\n\n"
                                     << "## Later\n\n6. `extra/`\n";
    put("platform/screen.h", "#pragma once\n");
    put("core/program.h", "#include \"platform/screen.h\"\n  #  include \"plot/draw.h\"\n");
    put("plot/draw.h", "#include \"core/program.h\"\n// #include \"app/run.h\"\n");
    put("plot/draw.cpp", "#include \"draw.h\"\n#include <vector>\n#include \"nowhere/x.h\"\n");
    put("app/run.cpp", "#include \"plot/draw.h\"\n#include \"core/program.h\"\n");
    put("stray/odd.h", "#include \"platform/screen.h\"\n");
    put("main.cpp", "#include \"app/run.h\"\n");

    const Layers layers = read_layers(dir / "README.md");
    EXPECT_EQ(layers,
              (Layers{{"platform", 0}, {"core", 1}, {"plot", 2}, {"app", 3}, {"main.cpp", 4}}));
    int files = 0;
    std::vector<std::string> faults = layer_faults(dir / "src", layers, files);
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(files, 7);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "core/program.h:2: plot/draw.h is in plot, above core",
                          "plot/draw.cpp:3: nowhere/x.h is in nowhere, which is not listed",
                          "stray/odd.h: its layer stray is not listed",
                      }))
        << joined(faults);
    fs::remove_all(dir);
}

}  // namespace
