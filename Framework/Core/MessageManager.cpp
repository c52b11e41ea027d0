/*
 * Stores callbacks in four tables, one per result kind, and runs them when their name is asked.
 * The Listen methods fill the tables through Register, and the Ask methods look a name up and call
 * the answer on the spot, so the asker gets a value computed at that moment. The static forms
 * first fetch the current instance, which makes two separate failures: no manager, or no answer in
 * that table. A name registered as an int is not found by a bool question.
 */
#include "Framework/Core/MessageManager.h"

#include "Framework/Core/Singleton.h"
#include "engine/core/Log.h"
#include "engine/data/Registry.h"

namespace sky {

sky::Ref<MessageManager> MessageManager::instance;

SKY_COMPONENT(MessageManager, "MessageManager") {}

namespace {

std::string Quoted(std::string_view name) {
  return "\"" + std::string(name) + "\"";
}

}  // namespace

// Anything registered on this component before Awake is dropped here, so answers have to be added
// afterwards.
void MessageManager::Awake() {
  // The tables exist from creation on, before any other manager registers an answer.
  voidListeners_.clear();
  boolListeners_.clear();
  intListeners_.clear();
  objectListeners_.clear();
  Singleton::SetInstance(this, instance);
}

// The name is tested before the answer, so an empty answer for a taken name is reported as a
// duplicate. Refusing empty functions here is what lets the Ask methods call a found entry without
// testing it; calling an empty std::function throws.
template <class A>
void MessageManager::Register(Table<A>& table, const std::string& query, A answer) {
  if (table.contains(query)) {
    sky::Log::Error("There is already a listener for query " + Quoted(query), this);
    return;
  }
  if (!answer) {
    sky::Log::Warning("An empty answer for query " + Quoted(query) + " was ignored", this);
    return;
  }
  table.emplace(query, std::move(answer));
}

void MessageManager::ListenVoid(const std::string& query, VoidAnswer answer) {
  Register(voidListeners_, query, std::move(answer));
}
void MessageManager::ListenBool(const std::string& query, BoolAnswer answer) {
  Register(boolListeners_, query, std::move(answer));
}
void MessageManager::ListenInt(const std::string& query, IntAnswer answer) {
  Register(intListeners_, query, std::move(answer));
}
void MessageManager::ListenObject(const std::string& query, ObjectAnswer answer) {
  Register(objectListeners_, query, std::move(answer));
}

void MessageManager::AskVoid(std::string_view query) {
  auto it = voidListeners_.find(query);
  if (it == voidListeners_.end()) {
    sky::Log::Error("No listeners for void query " + Quoted(query), this);
    return;
  }
  // An answer may itself register further queries: growing an unordered_map can invalidate
  // iterators but does not move the stored function that is running.
  it->second();
}

bool MessageManager::AskBool(std::string_view query) {
  auto it = boolListeners_.find(query);
  if (it == boolListeners_.end()) {
    sky::Log::Error("No listeners for bool query " + Quoted(query), this);
    return false;
  }
  return it->second();
}

int32_t MessageManager::AskInt(std::string_view query) {
  auto it = intListeners_.find(query);
  if (it == intListeners_.end()) {
    sky::Log::Error("No listeners for int query " + Quoted(query), this);
    return 0;
  }
  return it->second();
}

sky::GameObject* MessageManager::AskObject(std::string_view query) {
  auto it = objectListeners_.find(query);
  if (it == objectListeners_.end()) {
    sky::Log::Error("No listeners for GameObject query " + Quoted(query), this);
    return nullptr;
  }
  return it->second();
}

// Logs without a context object, since there is no component to point at. The static callers then
// return their neutral value themselves.
MessageManager* MessageManager::CheckedInstance(std::string_view query) {
  MessageManager* queries = instance.Get();
  if (queries == nullptr) sky::Log::Error("There is no MessageManager for query " + Quoted(query));
  return queries;
}

void MessageManager::Void(std::string_view query) {
  if (MessageManager* queries = CheckedInstance(query)) queries->AskVoid(query);
}
bool MessageManager::Bool(std::string_view query) {
  MessageManager* queries = CheckedInstance(query);
  return queries != nullptr && queries->AskBool(query);
}
int32_t MessageManager::Int(std::string_view query) {
  MessageManager* queries = CheckedInstance(query);
  return queries != nullptr ? queries->AskInt(query) : 0;
}
// Reads the instance directly instead of through CheckedInstance, so that probing logs nothing. A
// missing manager counts as no answer.
bool MessageManager::HasObjectAnswer(std::string_view query) {
  MessageManager* queries = instance.Get();
  return queries != nullptr && queries->objectListeners_.find(query) != queries->objectListeners_.end();
}

bool MessageManager::HasIntAnswer(std::string_view query) {
  MessageManager* queries = instance.Get();
  return queries != nullptr && queries->intListeners_.find(query) != queries->intListeners_.end();
}

sky::GameObject* MessageManager::Object(std::string_view query) {
  MessageManager* queries = CheckedInstance(query);
  return queries != nullptr ? queries->AskObject(query) : nullptr;
}

}  // namespace sky
