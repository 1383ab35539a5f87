#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

namespace platform {

/// Maps component type names (as written in content JSON) to factories. Each module registers
/// its types through a Register...Components(ComponentRegistry&) function.
class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;

  template <typename T>
  void Register(std::string name) {
    Add(std::move(name), typeid(T), [] { return std::make_shared<T>(); });
  }
  void Add(std::string name, std::type_index type, Factory factory);

  /// Null for an unknown name.
  std::shared_ptr<Component> Create(std::string_view name) const;
  /// A fresh default instance of the same type as `original`, or null when it is not registered.
  std::shared_ptr<Component> CreateLike(const Component& original) const;
  /// The registered name of the component's type, or its C++ type name.
  std::string NameOf(const Component& component) const;
  bool Has(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  struct Entry {
    std::string name;
    Factory factory;
  };
  std::unordered_map<std::string, Entry> byName_;
  std::unordered_map<std::type_index, std::string> nameByType_;
};

}  // namespace platform
