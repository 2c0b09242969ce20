#pragma once

#include <stack>

namespace Extensions {

class StackExtensions {
public:
    // True for none or an empty stack.
    template <typename T, typename Container>
    static bool IsNullOrEmpty(const std::stack<T, Container>* stack) {
        return stack == nullptr || stack->empty();
    }
    template <typename T, typename Container>
    static bool IsNullOrEmpty(const std::stack<T, Container>& stack) {
        return stack.empty();
    }
};

}  // namespace Extensions
