/*
 * Prints an object tree as indented text, depth first: a header line for each object, its
 * components with their fields, then its children. A component's Fields call drives a DumpVisitor,
 * which appends the values to the one stream shared by the whole walk. Lists and structs are
 * written by a further visitor on that same stream.
 */
#include "platform/core/dump.h"

#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace platform {

namespace {

class DumpVisitor final : public FieldVisitor {
 public:
  explicit DumpVisitor(std::ostringstream& out) : out_(out) {}
  void Field(const char* n, bool& v) override { Put(n) << (v ? "true" : "false"); }
  void Field(const char* n, int& v) override { Put(n) << v; }
  void Field(const char* n, float& v) override { Put(n) << v; }
  void Field(const char* n, std::string& v) override { Put(n) << '"' << v << '"'; }
  void Field(const char* n, glm::vec2& v) override { Put(n) << '(' << v.x << ", " << v.y << ')'; }
  void Field(const char* n, glm::vec3& v) override {
    Put(n) << '(' << v.x << ", " << v.y << ", " << v.z << ')';
  }
  void Field(const char* n, glm::vec4& v) override {
    Put(n) << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
  }
  void Field(const char* n, glm::quat& q) override {
    Put(n) << "quat(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
  }
  void Field(const char* n, RefBase& r) override {
    GameObject* go = r.targetGameObject();
    Put(n) << (go ? "->" + go->path() : std::string("null"));
  }
  void List(const char* n, ListAccess& list) override {
    Put(n) << '[';
    DumpVisitor element(out_);
    // A separate visitor drops the names of the elements only, so a list of two ints reads n=[1,
    // 2].
    element.inList_ = true;
    for (size_t i = 0; i < list.Size(); ++i) {
      if (i) out_ << ", ";
      list.VisitElement(i, element);
    }
    out_ << ']';
  }
  void Struct(const char* n, StructAccess& s) override {
    Put(n) << '{';
    // Starts with inList_ false, so the fields of a struct inside a list are named again, as in [{
    // x=1 }].
    DumpVisitor nested(out_);
    s.VisitFields(nested);
    out_ << " }";
  }
  using FieldVisitor::Field;

 private:
  std::ostringstream& Put(const char* name) {
    if (!inList_) out_ << ' ' << name << '=';
    return out_;
  }
  std::ostringstream& out_;
  bool inList_ = false;
};

void DumpObject(const GameObject& go, int depth, std::ostringstream& out) {
  // At depth 1 the header is indented by two spaces plus "- " and the components by four, which
  // lines them up under the object's name.
  const std::string indent(depth * 2, ' ');
  out << indent << (depth ? "- " : "") << go.name << " [tag=" << go.tag << " layer=" << go.layer()
      << (go.activeSelf() ? " active" : " inactive") << "]\n";
  auto& registry = go.scene().engine().registry();
  for (auto& c : go.components()) {
    // Transform is created with every object and not registered by name, so it is recognised by
    // address instead.
    out << indent << "  " << (c.get() == &go.transform() ? "Transform" : registry.NameOf(*c));
    DumpVisitor visitor(out);
    c->Fields(visitor);
    out << '\n';
  }
  for (auto* child : go.children()) DumpObject(*child, depth + 1, out);
}

}  // namespace

std::string DumpTree(const GameObject& root) {
  std::ostringstream out;
  DumpObject(root, 0, out);
  return out.str();
}

}  // namespace platform
