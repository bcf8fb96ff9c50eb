#pragma once

#include <functional>

class QObject;

// Test classes register themselves so that one driver per area runs them all.
// A test file ends with MORVANE_TEST(ClassName) and #include "<file>.moc".
namespace TestRegistry {

using Factory = std::function<QObject *()>;

bool add(const char *name, Factory factory);

} // namespace TestRegistry

#define MORVANE_TEST(Class) \
    static const bool Class##Registered = TestRegistry::add(#Class, [] { return new Class; });
