#pragma once
// A real window, input and GL renderer, for the tests that need a display (label "display").
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/sdl_window.h"

namespace platform::testing {

void KeepGlDriverLoaded();  // lsan_suppressions.cpp

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // No display is a broken test machine, not a reason to pass.
    ASSERT_NE(std::getenv("DISPLAY"), nullptr)
        << "these tests need a display: run them under xvfb-run (scripts/test does)";
    engine = std::make_unique<Engine>();
    input = &engine->AddSubsystem<Input>();
    SdlWindowConfig config;
    config.vsync = false;
    window = &engine->AddSubsystem<SdlWindow>(*engine, config);
    ASSERT_TRUE(window->ok()) << "no OpenGL 3.3 window could be opened on this display";
    KeepGlDriverLoaded();
    renderer = &engine->AddSubsystem<GlRenderer>(*engine);
    ASSERT_TRUE(renderer->ok()) << "the renderer's shaders did not build";
  }

  std::unique_ptr<Engine> engine;
  Input* input = nullptr;
  SdlWindow* window = nullptr;
  GlRenderer* renderer = nullptr;
};

}  // namespace platform::testing
