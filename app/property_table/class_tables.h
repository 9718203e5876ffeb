#pragma once
// Class-name tables: the control type of the table's row 6 and the tree picture of an item. The
// first rule whose test holds decides; every test compares bytes, case-sensitively.
#include <vector>

#include "platform/types.h"

enum class ClassTest { Equals, BeginsWith, Contains };

// A "Button" window's kind, from its style.
enum class ButtonKind { GroupBox, CheckBox, RadioButton, PushButton };
ButtonKind ButtonKindFromStyle(long style);

template <typename Result>
struct ClassRule {
  ClassTest test;
  const char* name;
  const char* otherName;  // a second name that an Equals test also accepts, or nullptr
  Result result;
  bool byButtonStyle;     // the result depends on the button's style instead
};

bool ClassTestHolds(ClassTest test, const platform::GbkText& className, const char* name);

// The first rule that holds, or nullptr.
template <typename Result>
const ClassRule<Result>* FirstRuleThatHolds(const std::vector<ClassRule<Result>>& rules, const platform::GbkText& className) {
  for (const auto& rule : rules) {
    if (ClassTestHolds(rule.test, className, rule.name) ||
        (rule.otherName && ClassTestHolds(rule.test, className, rule.otherName))) {
      return &rule;
    }
  }
  return nullptr;
}
