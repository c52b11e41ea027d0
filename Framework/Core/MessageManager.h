#pragma once
// Named queries: cross-cutting questions ("IsPlaying", "CommonLevel", ...) answered by whichever manager
// owns the answer. One table per result kind; a name has at most one answer per kind, registered once and
// never replaced. A question without an answer logs an error and gets the neutral value (nothing, false, 0,
// null).
//
//   MessageManager::Answer("IsPlaying", [this] { return state == State::PLAYING; });
//   if (MessageManager::Bool("IsPlaying")) ...
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace sky {
template <class T>
class FieldTable;

class MessageManager : public sky::Component {
 public:
  static sky::Ref<MessageManager> instance;

  using VoidAnswer = std::function<void()>;
  using BoolAnswer = std::function<bool()>;
  using IntAnswer = std::function<int32_t()>;
  using ObjectAnswer = std::function<sky::GameObject*()>;

  void Awake() override;

  // Registers `answer` for `query` in the table of its kind; a second answer for a name logs an error and
  // the first one stays.
  void ListenVoid(const std::string& query, VoidAnswer answer);
  void ListenBool(const std::string& query, BoolAnswer answer);
  void ListenInt(const std::string& query, IntAnswer answer);
  void ListenObject(const std::string& query, ObjectAnswer answer);
  // The kind follows the answer's result type: void, bool, an integer, or a scene object.
  template <class F>
  void Listen(const std::string& query, F&& answer) {
    using Result = std::invoke_result_t<F&>;
    if constexpr (std::is_void_v<Result>) {
      ListenVoid(query, std::forward<F>(answer));
    } else if constexpr (std::is_same_v<Result, bool>) {
      ListenBool(query, std::forward<F>(answer));
    } else if constexpr (std::is_integral_v<Result>) {
      ListenInt(query,
                [answer = std::forward<F>(answer)]() mutable { return static_cast<int32_t>(answer()); });
    } else {
      static_assert(std::is_convertible_v<Result, sky::GameObject*>,
                    "a query answers nothing, a bool, an int or a scene object");
      ListenObject(query, std::forward<F>(answer));
    }
  }

  void AskVoid(std::string_view query);
  [[nodiscard]] bool AskBool(std::string_view query);
  [[nodiscard]] int32_t AskInt(std::string_view query);
  [[nodiscard]] sky::GameObject* AskObject(std::string_view query);

  // Through the current instance; without one (a start-up order error) the call is logged and a question
  // gets the neutral value.
  template <class F>
  static void Answer(const std::string& query, F&& answer) {
    if (MessageManager* queries = CheckedInstance(query)) queries->Listen(query, std::forward<F>(answer));
  }
  static void Void(std::string_view query);
  [[nodiscard]] static bool Bool(std::string_view query);
  [[nodiscard]] static int32_t Int(std::string_view query);
  [[nodiscard]] static sky::GameObject* Object(std::string_view query);
  // Whether anything answers an object query, for callers whose answerer may legitimately not exist yet;
  // asking an unanswered query is an error.
  [[nodiscard]] static bool HasObjectAnswer(std::string_view query);
  // The same for an int query.
  [[nodiscard]] static bool HasIntAnswer(std::string_view query);

  static void Describe(sky::FieldTable<MessageManager>& fields);

 private:
  static MessageManager* CheckedInstance(std::string_view query);

  // Heterogeneous lookup, so asking by string_view allocates nothing.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  template <class Answer>
  using Table = std::unordered_map<std::string, Answer, NameHash, std::equal_to<>>;

  template <class A>
  void Register(Table<A>& table, const std::string& query, A answer);

  Table<VoidAnswer> voidListeners_;
  Table<BoolAnswer> boolListeners_;
  Table<IntAnswer> intListeners_;
  Table<ObjectAnswer> objectListeners_;
};

}  // namespace sky
