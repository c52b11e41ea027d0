/*
 * Checks the MessageManager, which answers named questions: each return type has its own table,
 * and a name has at most one answer in it. Questions without an answer log an error and return a
 * neutral value such as false, 0 or null. The tests use both the methods of the manager and the
 * static calls, which reach it through its instance and still return neutral values when there is
 * none.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Framework/Core/MessageManager.h"
#include "tests/Framework/Core/CoreFixture.h"

namespace sky::test {

namespace {

using sky::LogLevel;
using sky::test::CoreFixture;

using QueryTest = CoreFixture;

TEST_F(QueryTest, UnansweredQueriesLogTheirKindAndGetTheNeutralValue) {
  struct Case {
    const char* kind;
    // Asks the question and tells whether the result was the neutral value of its kind.
    std::function<bool(MessageManager&)> askIsNeutral;
    const char* error;
  };
  // A void question returns nothing to compare, so its case yields true through the comma operator
  // and only the log is tested.
  const Case cases[] = {
      {"void", [](MessageManager& m) { return m.AskVoid("Reset"), true; },
       "No listeners for void query \"Reset\""},
      {"bool", [](MessageManager& m) { return m.AskBool("IsPlaying") == false; },
       "No listeners for bool query \"IsPlaying\""},
      {"int", [](MessageManager& m) { return m.AskInt("CommonLevel") == 0; },
       "No listeners for int query \"CommonLevel\""},
      {"object", [](MessageManager& m) { return m.AskObject("SkinsMenu") == nullptr; },
       "No listeners for GameObject query \"SkinsMenu\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Each case expects exactly one error, so those of the case before must not be counted.
    log.Clear();
    EXPECT_TRUE(c.askIsNeutral(*queries));
    EXPECT_EQ(Count(LogLevel::Error, c.error), 1) << log.Dump();
  }
}

TEST_F(QueryTest, EachKindAnswersFromItsOwnTable) {
  int resets = 0;
  bool playing = true;
  auto* menu = sky::GameObject::Create("SkinsMenu");
  MessageManager::Answer("Reset", [&] { ++resets; });
  MessageManager::Answer("IsPlaying", [&] { return playing; });
  MessageManager::Answer("CommonLevel", [] { return 12; });
  // The pointer is captured by value; the other lambdas refer to locals that change or are
  // changed.
  MessageManager::Answer("SkinsMenu", [menu] { return menu; });

  MessageManager::Void("Reset");
  EXPECT_EQ(resets, 1);
  EXPECT_TRUE(MessageManager::Bool("IsPlaying"));
  playing = false;  // answers are asked afresh every time
  EXPECT_FALSE(MessageManager::Bool("IsPlaying"));
  EXPECT_EQ(MessageManager::Int("CommonLevel"), 12);
  EXPECT_EQ(MessageManager::Object("SkinsMenu"), menu);
  // A name registered in one kind is unknown to the others.
  EXPECT_EQ(queries->AskInt("IsPlaying"), 0);
  EXPECT_EQ(Count(LogLevel::Error, "No listeners for int query \"IsPlaying\""), 1);
  // The one error is that of the wrong kind, so all the questions before it were answered without
  // complaint.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(QueryTest, ASecondAnswerIsRefusedWithTheErrorAndTheFirstKeepsAnswering) {
  struct Case {
    const char* kind;
    // Registers two answers with different results, so that the value returned shows which of them
    // was kept.
    std::function<void(MessageManager&)> registerTwice;
    std::function<bool(MessageManager&)> firstStillAnswers;
  };
  const Case cases[] = {
      {"bool",
       [](MessageManager& m) {
         m.ListenBool("IsPlaying", [] { return true; });
         m.ListenBool("IsPlaying", [] { return false; });
       },
       [](MessageManager& m) { return m.AskBool("IsPlaying"); }},
      {"int",
       [](MessageManager& m) {
         m.ListenInt("KeyCount", [] { return 3; });
         m.ListenInt("KeyCount", [] { return 9; });
       },
       [](MessageManager& m) { return m.AskInt("KeyCount") == 3; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    c.registerTwice(*queries);
    // True and 3 are the first answers; false or 9 would mean the second had replaced them.
    EXPECT_TRUE(c.firstStillAnswers(*queries));
  }
  EXPECT_EQ(Count(LogLevel::Error, "There is already a listener for query \"IsPlaying\""), 1);
  EXPECT_EQ(Count(LogLevel::Error, "There is already a listener for query \"KeyCount\""), 1);
  // The same name in another kind is a different entry.
  queries->ListenInt("IsPlaying", [] { return 7; });
  // The int table had no entry of this name, so 7 is accepted although the bool table already has
  // one.
  EXPECT_EQ(queries->AskInt("IsPlaying"), 7);
}

TEST_F(QueryTest, WithoutTheManagerQuestionsGetNeutralValues) {
  sky::GameObject::Destroy(managers);
  // Lets the frame end, so that the manager is gone before the static calls look for it.
  engine.Step();
  MessageManager::Answer("IsPlaying", [] { return true; });
  EXPECT_FALSE(MessageManager::Bool("IsPlaying"));
  EXPECT_EQ(MessageManager::Int("CommonLevel"), 0);
  // Two errors for this name: one from the attempt to answer, which registers nothing, and one
  // from the question. The int question is logged under its own name.
  EXPECT_EQ(Count(LogLevel::Error, "There is no MessageManager for query \"IsPlaying\""), 2);
}

}  // namespace

}  // namespace sky::test
