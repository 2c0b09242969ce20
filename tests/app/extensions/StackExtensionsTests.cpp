/*
 * Checks that a null stack pointer and an empty stack both count as empty, and that one pushed
 * item turns the answer to false for pointer and reference alike.
 */
#include <gtest/gtest.h>

#include <stack>

#include "app/extensions/StackExtensions.h"

using Extensions::StackExtensions;

TEST(StackExtensions, IsNullOrEmpty) {
    std::stack<int> stack;
    const std::stack<int>* none = nullptr;
    EXPECT_TRUE(StackExtensions::IsNullOrEmpty(none));
    EXPECT_TRUE(StackExtensions::IsNullOrEmpty(stack));
    stack.push(1);
    EXPECT_FALSE(StackExtensions::IsNullOrEmpty(&stack));
    EXPECT_FALSE(StackExtensions::IsNullOrEmpty(stack));
}
