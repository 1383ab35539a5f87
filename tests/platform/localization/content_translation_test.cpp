// Every Chinese text that content shows must have an English row in the translation table, so
// nothing shows untranslated in English. Texts without Han characters ("English", "1 / 4", "V1R0")
// read the same in every language and need no row.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/assets.h"
#include "platform/core/engine.h"
#include "platform/services/localization.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct ShownText {
  std::string file;
  std::string where;  ///< JSON path inside the file
  std::string text;
};

// Text components' texts and LocalizedText sources, wherever they stand: components of nodes
// and field overrides ("set") of nested prefabs alike.
void Collect(const json& node, const std::string& file, const std::string& where,
             std::vector<ShownText>& out) {
  // Walks the whole tree and extends the path on the way, giving for example
  // "$.components[0].text" for use in failure messages. Numbers, strings and other plain values
  // end the recursion.
  if (node.is_object()) {
    const auto type = node.find("type");
    if (type != node.end() && type->is_string()) {
      // The type decides which field is shown to the player. Other types give null, so a "text"
      // field on an Image is not collected.
      const char* field = *type == "Text" ? "text" : *type == "LocalizedText" ? "source" : nullptr;
      if (field) {
        if (auto it = node.find(field); it != node.end() && it->is_string())
          out.push_back({file, where + "." + field, it->get<std::string>()});
      }
    }
    // Runs for matched objects too, because texts may sit deeper inside them.
    for (auto& [key, value] : node.items()) Collect(value, file, where + "." + key, out);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i)
      Collect(node[i], file, where + "[" + std::to_string(i) + "]", out);
  }
}

// Decodes UTF-8 by hand and stops at the first Han character. For 开 (E5 BC 80) the lead byte
// leaves 5, the next byte makes it 0x17C and the last 0x5F00, which lies in the second range
// below. Fullwidth punctuation such as ？ is outside the ranges and does not count.
bool HasHan(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    char32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0) {
      cp = c & 0x07, len = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F, len = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F, len = 2;
    }
    // The second bound stops at the end of the string if a character is cut short. len is at least
    // 1, so the outer loop moves on even over malformed bytes.
    for (size_t k = 1; k < len && i + k < text.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += len;
    if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
        (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x3134F))
      return true;
  }
  return false;
}

std::vector<ShownText> ShownTextsInContent(const fs::path& root) {
  std::vector<ShownText> out;
  std::vector<fs::path> files;
  for (auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry);
  }
  // Directory iteration has no fixed order; sorting makes failures come out in the same order on
  // every machine.
  std::sort(files.begin(), files.end());
  for (const fs::path& path : files) {
    const std::string rel = fs::relative(path, root).generic_string();
    // generic_string uses forward slashes on every platform, so this prefix test also works on
    // Windows.
    if (rel.rfind("Localization/", 0) == 0) continue;  // the table itself
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The false turns exceptions off: broken JSON comes back as a discarded value, is reported as
    // a failure, and the remaining files are still scanned.
    const json doc = json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) {
      ADD_FAILURE() << rel << " is not valid JSON, so its texts cannot be checked";
      continue;
    }
    Collect(doc, rel, "$", out);
  }
  return out;
}

TEST(ContentTranslationTest, TheTableHasTheSourceLanguageAndEnglish) {
  Engine engine;  // the game's content folder
  Localization loc(engine);
  EXPECT_TRUE(loc.HasLanguage("zh"));
  EXPECT_TRUE(loc.HasLanguage("en"));
  EXPECT_GT(loc.termCount(), 0u);
}

TEST(ContentTranslationTest, EveryChineseTextInContentHasAnEnglishRow) {
  Engine engine;
  Localization loc(engine);
  const auto texts = ShownTextsInContent(engine.assets().root());
  size_t checked = 0;
  for (const ShownText& t : texts) {
    if (!HasHan(t.text)) continue;
    ++checked;
    const auto term = loc.FindTerm(t.text);
    // The term is dereferenced only if it was found. A missing row and an empty English cell both
    // fail here, and the message tells them apart.
    EXPECT_TRUE(term && !loc.Translate(*term, "en").empty())
        << t.file << " at " << t.where << ": \"" << t.text << "\" "
        << (term ? "has an empty English cell (term \"" + *term + "\")"
                 : std::string("has no row (add one to content/Localization/translations.json "
                               "with this text in \"zh\")"));
  }
  // Without this, a scan that found no Chinese text at all would pass with nothing checked.
  EXPECT_GT(checked, 0u) << "the language popup alone shows Chinese text; the scan found none";
}

// The scan must see through nested overrides and both component kinds, or the check above
// would pass by finding nothing.
TEST(ContentTranslationTest, TheScanFindsTextsInComponentsAndOverrides) {
  const json doc = json::parse(R"({
    "name": "Panel",
    "components": [ { "type": "Text", "text": "开始" } ],
    "children": [
      { "prefab": "UI/Button", "set": [ { "path": "Label", "type": "Text", "text": "商店" } ] },
      { "name": "Title", "components": [ { "type": "LocalizedText", "source": "选择语言" },
                                         { "type": "Image", "text": "not a label" } ] }
    ]
  })");
  std::vector<ShownText> found;
  Collect(doc, "UI/Panel.json", "$", found);
  std::vector<std::string> texts;
  for (auto& f : found) texts.push_back(f.text);
  // The default json type iterates keys alphabetically, so "children" is visited before
  // "components" and the texts are not found in document order. Sorting both lists by the same
  // rule removes that dependence.
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> expected = {"开始", "商店", "选择语言"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
  EXPECT_TRUE(HasHan("退出游戏？"));
  EXPECT_FALSE(HasHan("English"));
  EXPECT_FALSE(HasHan("？！，"));
}

}  // namespace
}  // namespace platform
