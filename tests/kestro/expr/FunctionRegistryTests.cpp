/*
 * Registers callable functions under names that ignore case, calls them, and removes them one by
 * one or by owner. A name has one holder at a time: a second registration is refused until the
 * first is removed, by UnregisterFunction or by UnregisterOwner.
 */
#include "kestro/expr/FunctionRegistry.h"

#include "kestro/core/Exception.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using kestro::Value;
using kestro::expr::FunctionRegistry;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {
Value Constant(const std::vector<std::string>&) {
    return 1;
}
} // namespace

TEST(FunctionRegistry, NamesIgnoreCaseAndRegisteringTwiceIsAnError) {
    FunctionRegistry registry;
    registry.RegisterFunction(
        "PegarMascara", [](const std::vector<std::string>& args) { return Value(args.at(0) + "!"); },
        "OvexPk");
    EXPECT_TRUE(registry.HasFunction("PEGARMASCARA"));
    EXPECT_EQ(registry.Call("pegarmascara", {"x"}).AsString(), "x!");

    try {
        registry.RegisterFunction("PEGARMASCARA", Constant, "Outro");
        FAIL() << "a second registration of the same name was accepted";
    } catch (const kestro::Exception& e) {
        EXPECT_THAT(e.Message(), HasSubstr("PEGARMASCARA"));
        EXPECT_THAT(e.Message(), HasSubstr("OvexPk")); // says who holds the name
    }
    // The refused registration must leave the table untouched: Constant would have answered 1 here
    // instead of "y!".
    EXPECT_EQ(registry.Call("PegarMascara", {"y"}).AsString(), "y!"); // the first one stays

    // A blank name and an empty function are both refused at registration, before any call could
    // reach them.
    EXPECT_THROW(registry.RegisterFunction("  ", Constant), kestro::Exception);
    EXPECT_THROW(registry.RegisterFunction("SEMCORPO", nullptr), kestro::Exception);
}

TEST(FunctionRegistry, UnregisteringByNameAndByOwner) {
    FunctionRegistry registry;
    registry.RegisterFunction("A", Constant, "PluginUm");
    registry.RegisterFunction("B", Constant, "PluginUm");
    registry.RegisterFunction("C", Constant, "PluginDois");
    registry.RegisterFunction("D", Constant);

    // The result is the number of functions removed, so a repeat gives 0 and not an error. D,
    // registered without an owner, stays.
    EXPECT_EQ(registry.UnregisterOwner("PluginUm"), 2u);
    EXPECT_EQ(registry.UnregisterOwner("PluginUm"), 0u);
    EXPECT_THAT(registry.Names(), ElementsAre("C", "D"));

    EXPECT_TRUE(registry.UnregisterFunction("c"));
    EXPECT_FALSE(registry.UnregisterFunction("C"));
    EXPECT_THAT(registry.Names(), ElementsAre("D"));

    // the name is free again once its owner went away
    registry.RegisterFunction("A", Constant, "PluginDois");
    EXPECT_TRUE(registry.HasFunction("A"));
}

TEST(FunctionRegistry, CallingAnUnregisteredNameSaysWhichName) {
    FunctionRegistry registry;
    // FindFunction reports a missing name with a null pointer, while Call throws for it.
    EXPECT_EQ(registry.FindFunction("NADA"), nullptr);
    try {
        registry.Call("NADA", {});
        FAIL();
    } catch (const kestro::Exception& e) {
        EXPECT_THAT(e.Message(), HasSubstr("NADA"));
    }
}
