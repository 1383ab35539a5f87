#include "platform/render/gl_program.h"

#include <gtest/gtest.h>

#include "display_fixture.h"
#include "platform/render/gl_shaders.h"

namespace platform {
namespace {

// The browser build compiles the same shader sources as GLSL ES 3.00; the desktop driver
// compiles that dialect too, so a body that strays outside the shared part fails here.
class GlProgramTest : public testing::DisplayTest,
                      public ::testing::WithParamInterface<GlslDialect> {};

TEST_P(GlProgramTest, EveryProgramBuildsInTheDialect) {
  for (const ProgramSource& source : shaders::AllPrograms()) {
    EXPECT_TRUE(GlProgram::Build(source, GetParam()))
        << source.name << " with '" << source.fragmentDefines << "'";
  }
}

INSTANTIATE_TEST_SUITE_P(Dialects, GlProgramTest,
                         ::testing::Values(GlslDialect::Desktop330, GlslDialect::Es300),
                         [](const auto& info) {
                           return std::string(info.param == GlslDialect::Es300 ? "Es300"
                                                                               : "Desktop330");
                         });

TEST(ShaderTextTest, TheDialectLineComesFirstAndTheDefinesBeforeTheBody) {
  const std::string es = ShaderText(GlslDialect::Es300, "#define X 1\n", "void main() {}\n");
  EXPECT_EQ(es.rfind("#version 300 es\n", 0), 0u) << es;
  EXPECT_NE(es.find("precision highp sampler2DShadow;"), std::string::npos) << es;
  EXPECT_LT(es.find("#define X 1"), es.find("void main")) << es;
  const std::string desktop = ShaderText(GlslDialect::Desktop330, "", "void main() {}\n");
  EXPECT_EQ(desktop.rfind("#version 330 core\n", 0), 0u) << desktop;
  EXPECT_EQ(desktop.find("precision"), std::string::npos) << desktop;
}

}  // namespace
}  // namespace platform
