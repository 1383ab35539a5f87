/*
 * Creates components by name through two maps: name to factory, and C++ type to name. CreateLike
 * chains them, going from an instance's type to its name and then to the factory.
 */
#include "platform/core/registry.h"

#include <algorithm>

namespace platform {

void ComponentRegistry::Add(std::string name, std::type_index type, Factory factory) {
  // Adding a name again replaces its factory; a type added under two names reports the later one.
  nameByType_[type] = name;
  byName_[name] = Entry{name, std::move(factory)};
}

std::shared_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second.factory();
}

std::shared_ptr<Component> ComponentRegistry::CreateLike(const Component& original) const {
  // typeid gives the dynamic type, so an unregistered subclass yields null even if its base is
  // registered.
  auto it = nameByType_.find(typeid(original));
  return it == nameByType_.end() ? nullptr : Create(it->second);
}

std::string ComponentRegistry::NameOf(const Component& component) const {
  auto it = nameByType_.find(typeid(component));
  return it == nameByType_.end() ? typeid(component).name() : it->second;
}

bool ComponentRegistry::Has(std::string_view name) const {
  return byName_.count(std::string(name)) > 0;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [name, entry] : byName_) out.push_back(name);
  // The hash map has no fixed order, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace platform
