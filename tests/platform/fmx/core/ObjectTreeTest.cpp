// The display tree: ordered children and moves between parents, the hooks a move runs, the
// cached root, freeing through the owner or the parent in either order, and the depth-first
// walks (style resources, triggers).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fmx/core/FmxRoot.h"

namespace fmx {
namespace {

using TLog = std::vector<std::string>;

// An object that writes its tree hooks into a shared log as "hook:Name[:Other]".
class TNode : public TFmxObject {
 public:
  // Passing a null log makes the node silent, since Write returns early.
  TNode(TComponent* owner, const char* name, TLog* log) : TFmxObject(owner), fLog(log) { SetName(FromUtf8(name)); }

  int RootChanges = 0;
  std::vector<std::string> Triggers;  // "trigger:instance" offered to this object
  int TriggerStatesApplied = 0;

 protected:
  // The entry is written before the base call, so hooks that the base call sets off land after it
  // in the log. The expected sequences in AMoveRunsEachHookOnce rest on this.
  void DoAddObject(TFmxObject* o) override {
    Write("add", o);
    TFmxObject::DoAddObject(o);
  }
  // The index becomes part of the hook's name, so inserting X at 0 of P1 reads "insert0:P1:X" and
  // cannot be mistaken for an add.
  void DoInsertObject(int index, TFmxObject* o) override {
    Write("insert" + std::to_string(index), o);
    TFmxObject::DoInsertObject(index, o);
  }
  void DoRemoveObject(TFmxObject* o) override {
    Write("remove", o);
    TFmxObject::DoRemoveObject(o);
  }
  // With no parent the second name is left out: "parent:X" means X left a tree, "parent:X:P2" that
  // it now sits in P2.
  void ParentChanged() override { Write("parent", Parent()); }
  void ChangeChildren() override { Write("children", nullptr); }
  // Counted rather than logged, so that root changes do not disturb the exact hook sequences other
  // tests compare.
  void DoRootChanged() override { ++RootChanges; }
  // Keeps the name of the object the trigger came from, not of the receiver, so a test can tell
  // that the instance is handed down unchanged.
  void StartTrigger(TFmxObject* instance, const String& trigger) override {
    Triggers.push_back(ToUtf8(trigger) + ":" + ToUtf8(instance->Name()));
  }
  void ApplyTriggerState(TFmxObject*) override { ++TriggerStatesApplied; }

 private:
  // Joins the parts with colons: what "add", this node P2 and other X give "add:P2:X". An unnamed
  // other shows as "?", while a null other adds nothing.
  void Write(const std::string& what, const TFmxObject* other) {
    if (!fLog) return;
    std::string entry = what + ":" + ToUtf8(Name());
    if (other) entry += ":" + (other->Name().empty() ? std::string("?") : ToUtf8(other->Name()));
    fLog->push_back(entry);
  }
  // Not owned. The log must outlive the node, because hooks still write to it while a tree is
  // being freed.
  TLog* fLog;
};

// A component that records the removals it hears of.
class TWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  // Kept for comparing addresses and counting only: the components may be gone by the time a test
  // looks, so they must not be dereferenced.
  std::vector<TComponent*> Removed;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    if (op == opRemove) Removed.push_back(c);
    TComponent::Notification(c, op);
  }
};

std::vector<std::string> NamesOf(const TFmxObject& parent) {
  std::vector<std::string> names;
  for (const TFmxObject* c : parent.Children()) names.push_back(ToUtf8(c->Name()));
  return names;
}

class ObjectTreeTest : public ::testing::Test {
 protected:
  // Frees the nodes still owned here, whether or not they have a parent. It runs before the
  // fixture's members are destroyed, so the log is still there for the hooks of dying nodes.
  void TearDown() override { owner->Free(); }
  // The owner is set but no parent, so a new node starts outside any tree and a test can drop its
  // pointer without a leak.
  TNode* Node(const char* name) { return new TNode(owner, name, &log); }

  TLog log;
  TComponent* owner = Create<TComponent>(nullptr);
};

TEST_F(ObjectTreeTest, ChildrenKeepTheirOrderThroughAddInsertMoveAndRemove) {
  TNode* p = Node("P");
  TNode *a = Node("A"), *b = Node("B"), *c = Node("C"), *d = Node("D");
  p->AddObject(a);
  p->AddObject(b);
  // Index 0 pushes the present children back: A, B becomes C, A, B.
  p->InsertObject(0, c);
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"C", "A", "B"}));
  p->InsertObject(99, d);  // clamped: appended
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"C", "A", "B", "D"}));
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(a->Parent(), p);

  // The front is the end of the list, as later children paint on top. A goes from index 1 to 3 and
  // the ones behind it close up.
  a->BringToFront();
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"C", "B", "D", "A"}));
  a->SendToBack();
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"A", "C", "B", "D"}));
  // The index counts in the list without the moved child: taking D out leaves A, C, B, and putting
  // it at 1 gives A, D, C, B.
  d->SetIndex(1);
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"A", "D", "C", "B"}));
  // Index 3 is the end once A is taken out: D, C, B remain, then A follows.
  p->InsertObject(3, a);  // a child inserted again moves to the index
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"D", "C", "B", "A"}));
  p->AddObject(a);  // already there: nothing changes
  EXPECT_EQ(p->ChildrenCount(), 4);

  // Removing by index detaches C without freeing it. It still belongs to the owner, so the checks
  // below may use it.
  p->RemoveObject(1);
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"D", "B", "A"}));
  EXPECT_EQ(c->Parent(), nullptr);
  EXPECT_EQ(c->Index(), -1);
  // Clearing the parent from the child's side has the same effect on the list as RemoveObject.
  b->SetParent(nullptr);
  EXPECT_EQ(NamesOf(*p), (std::vector<std::string>{"D", "A"}));
  EXPECT_EQ(p->Child(1), a);
  EXPECT_TRUE(p->IsChild(a));
  // An object does not count as its own child, and B no longer counts after leaving.
  EXPECT_FALSE(p->IsChild(p));
  EXPECT_FALSE(p->IsChild(b));
}

TEST_F(ObjectTreeTest, BadIndexesAndCyclesAreRefused) {
  TNode *p = Node("P"), *q = Node("Q"), *r = Node("R");
  // Builds the chain P, Q, R, so R has both a parent and a grandparent to be offered as children.
  p->AddObject(q);
  q->AddObject(r);
  // P has one child, so 0 is its only valid index. Reading and removing raise here, unlike
  // InsertObject, which clamps.
  EXPECT_THROW(p->Child(-1), EListError);
  EXPECT_THROW(p->Child(1), EListError);
  EXPECT_THROW(p->RemoveObject(5), EListError);
  // Itself, its parent, its grandparent: each would make a cycle. Nothing changes.
  EXPECT_THROW(r->AddObject(r), EInvalidOperation);
  EXPECT_THROW(r->AddObject(q), EInvalidOperation);
  EXPECT_THROW(r->InsertObject(0, p), EInvalidOperation);
  // The refusal must come before anything is detached. If Q had been taken from P first, a failed
  // call would leave the tree broken.
  EXPECT_EQ(q->Parent(), p);
  EXPECT_EQ(r->Parent(), q);
  EXPECT_EQ(r->ChildrenCount(), 0);
  // Moving R from Q to P makes no cycle, since P is not below R. It must also vanish from Q's
  // list.
  p->AddObject(r);  // a descendant may move up
  EXPECT_EQ(r->Parent(), p);
  EXPECT_EQ(q->ChildrenCount(), 0);
}

TEST_F(ObjectTreeTest, AMoveRunsEachHookOnce) {
  TNode *p1 = Node("P1"), *p2 = Node("P2"), *w = Node("W"), *x = Node("X"), *y = Node("Y");
  p1->AddObject(w);
  p1->AddObject(x);
  p2->AddObject(y);
  // Building the trees has already run hooks. Clearing the log leaves just those of the move under
  // test.
  log.clear();

  p2->AddObject(x);  // taken from P1 first
  // The old parent finishes its removal before the new one starts. The moved object hears of its
  // parent once, with the final one, and no "parent:X" without a name appears in between.
  EXPECT_EQ(log, (TLog{"remove:P1:X", "children:P1", "add:P2:X", "parent:X:P2", "children:P2"}));
  log.clear();
  p1->InsertObject(0, x);
  EXPECT_EQ(log, (TLog{"remove:P2:X", "children:P2", "insert0:P1:X", "parent:X:P1", "children:P1"}));
  log.clear();
  // P2 holds only Y, so index 1 equals its count and the add hook runs instead of "insert1".
  p2->InsertObject(1, x);  // inserting at the end is an add
  EXPECT_EQ(log, (TLog{"remove:P1:X", "children:P1", "add:P2:X", "parent:X:P2", "children:P2"}));
  // Puts X back under P1 after W, ready for the detaching below.
  p1->AddObject(x);
  log.clear();
  x->SetParent(nullptr);
  // With no new parent there is one "children" entry, for the parent that lost X, and it comes
  // after X has been told.
  EXPECT_EQ(log, (TLog{"remove:P1:X", "parent:X", "children:P1"}));
  log.clear();
  p1->AddObject(x);
  log.clear();
  // X moves from index 1 to 0 under the same parent. Neither the add and remove hooks nor the
  // parent hook may run, because the parent stays the same.
  p1->InsertObject(0, x);  // a reorder only
  EXPECT_EQ(log, (TLog{"children:P1"}));
}

TEST_F(ObjectTreeTest, RootIsTrackedThroughEveryMoveOfASubtree) {
  // Both roots are owned but have no parent, so they start as the tops of two separate trees.
  TRoot* r1 = Create<TRoot>(owner);
  TRoot* r2 = Create<TRoot>(owner);
  EXPECT_EQ(r1->Root(), r1) << "a root is its own tree's root";
  TNode *x = Node("X"), *y = Node("Y"), *z = Node("Z"), *holder = Node("H");
  x->AddObject(y);
  y->AddObject(z);
  r1->AddObject(holder);
  ASSERT_EQ(holder->Root(), r1);
  // Reads the counters afresh at each call, in the order X, Y, Z, which is also their order from
  // top to bottom.
  const auto changes = [&] { return std::vector<int>{x->RootChanges, y->RootChanges, z->RootChanges}; };
  EXPECT_EQ(x->Root(), nullptr);
  EXPECT_EQ(changes(), (std::vector<int>{0, 0, 0}));

  // The subtree was built before it joined, so the new root has to be carried down to Y and Z,
  // with one notice for each.
  r1->AddObject(x);
  EXPECT_EQ(z->Root(), r1);
  EXPECT_EQ(changes(), (std::vector<int>{1, 1, 1}));
  holder->AddObject(x);  // deeper, same tree: the root did not change
  EXPECT_EQ(z->Root(), r1);
  EXPECT_EQ(changes(), (std::vector<int>{1, 1, 1}));
  // The counters rise by one, not two: the passage from R1 to R2 is not reported as a loss of the
  // root followed by a gain.
  r2->AddObject(x);  // straight into another tree
  EXPECT_EQ(z->Root(), r2);
  EXPECT_EQ(changes(), (std::vector<int>{2, 2, 2}));
  // Y takes Z along, so both lose their root and go to 3, while X stays under R2 at 2.
  y->SetParent(nullptr);  // a part leaves; the rest stays
  EXPECT_EQ(x->Root(), r2);
  EXPECT_EQ(y->Root(), nullptr);
  EXPECT_EQ(z->Root(), nullptr);
  EXPECT_EQ(changes(), (std::vector<int>{2, 3, 3}));
  // The holder is no root itself. Y and Z get the one it has cached, R1.
  holder->AddObject(y);  // joins through a parent
  EXPECT_EQ(z->Root(), r1);
  EXPECT_EQ(changes(), (std::vector<int>{2, 4, 4}));
  // A tree whose top is not a root has none.
  TNode* top = Node("Top");
  // Once R2 has a parent that is no root, even R2 stops reporting itself, and X below it loses its
  // root as well.
  top->AddObject(r2);
  EXPECT_EQ(x->Root(), nullptr);
  EXPECT_EQ(r2->Root(), nullptr);
}

// Freeing from either side leaves no dangling pointer in the other (ASan checks the rest).
TEST_F(ObjectTreeTest, OwnerAndParentFreeInEitherOrder) {
  {
    SCOPED_TRACE("the owner frees a child first: it leaves its parent");
    // A separate owner can be freed while the parent, owned by the fixture, lives on.
    TWatcher* o = Create<TWatcher>(nullptr);
    TNode* parent = Node("Parent");
    TNode* child = new TNode(o, "Child", &log);
    TNode* grandchild = new TNode(o, "Grandchild", &log);
    parent->AddObject(child);
    child->AddObject(grandchild);
    log.clear();
    // Frees both the child and the grandchild, which are also parent and child of each other, so
    // neither may be freed twice.
    o->Free();
    EXPECT_EQ(parent->ChildrenCount(), 0);
    TLog parentHooks;
    // Only entries that name the surviving parent are kept. The order in which the owner frees its
    // two components is left open.
    for (const std::string& e : log)
      if (e.find(":Parent") != std::string::npos) parentHooks.push_back(e);
    EXPECT_EQ(parentHooks, (TLog{"remove:Parent:Child", "children:Parent"}));
  }
  {
    SCOPED_TRACE("the parent goes first: its children are freed and leave their owner");
    TWatcher* o = Create<TWatcher>(nullptr);
    TWatcher* partner = Create<TWatcher>(nullptr);
    TNode* parent = Node("Parent2");
    TNode* child = new TNode(o, "Child", &log);
    TNode* grandchild = new TNode(partner, "Grandchild", &log);
    // Links the partner to a component it does not own, so that it is told when the child dies.
    child->FreeNotification(partner);
    parent->AddObject(child);
    child->AddObject(grandchild);
    // Weak references turn false when their object is destroyed, which lets the test look after
    // the free without touching the memory.
    TWeak<TNode> weakChild(child), weakGrandchild(grandchild);
    parent->Free();
    EXPECT_FALSE(weakChild);
    EXPECT_FALSE(weakGrandchild);
    EXPECT_EQ(o->ComponentCount(), 0);
    EXPECT_EQ(partner->ComponentCount(), 0);
    // The first owner hears of the child alone, because the grandchild belongs to the partner.
    EXPECT_EQ(o->Removed, (std::vector<TComponent*>{child}));
    // The partner hears of its own component and of the linked child.
    EXPECT_EQ(partner->Removed.size(), 2u);
    o->Free();
    partner->Free();
  }
  {
    SCOPED_TRACE("deleted without Free, from the middle of a tree");
    TNode *a = Node("A"), *b = Node("B"), *c = Node("C");
    a->AddObject(b);
    b->AddObject(c);
    TWeak<TNode> weakC(c);
    // Plain delete has to do the same work from the destructor: B leaves A, and C below it is
    // freed.
    delete b;
    EXPECT_EQ(a->ChildrenCount(), 0);
    EXPECT_FALSE(weakC);
  }
  {
    SCOPED_TRACE("a root frees its tree while it is still whole");
    TRoot* root = Create<TRoot>(owner);
    TNode* n = Node("InRoot");
    root->AddObject(n);
    n->AddObject(Node("Leaf"));
    // Taken after the root, InRoot and Leaf were created. All three belong to the same owner, so
    // the count must fall by exactly three.
    const int before = owner->ComponentCount();
    root->Free();
    EXPECT_EQ(owner->ComponentCount(), before - 3);
  }
}

TEST_F(ObjectTreeTest, DeleteChildrenFreesEveryChild) {
  TNode* p = Node("P");
  for (const char* n : {"A", "B", "C"}) p->AddObject(Node(n));
  // Counts P and its three children. Afterwards P alone is left of them, hence the difference of
  // three.
  const int before = owner->ComponentCount();
  p->DeleteChildren();
  EXPECT_EQ(p->ChildrenCount(), 0);
  EXPECT_EQ(owner->ComponentCount(), before - 3);
}

// An object that one other object alone frees leaves a dying parent instead of dying with it.
class TKeptNode : public TNode {
 public:
  using TNode::TNode;

 protected:
  // Answering false makes a dying parent detach this object rather than free it.
  bool FreedWithParent() const override { return false; }
};

TEST_F(ObjectTreeTest, AnObjectNotFreedWithItsParentOnlyLeavesIt) {
  TNode* parent = Node("Parent");
  // Without an owner nothing else frees this node, so the test does it at the end, after the
  // parent is gone.
  auto* kept = new TKeptNode(nullptr, "Kept", &log);
  TNode* sibling = Node("Sibling");
  // The kept node comes before an ordinary one, so the parent has to go on freeing after a child
  // that merely leaves.
  parent->AddObject(kept);
  parent->AddObject(sibling);
  TWeak<TNode> weakSibling(sibling);
  parent->Free();
  EXPECT_FALSE(weakSibling);
  EXPECT_EQ(kept->Parent(), nullptr);
  kept->Free();
}

TEST_F(ObjectTreeTest, FindStyleResourceIsDepthFirstInChildOrderIgnoringCase) {
  // P ─┬ A ── A1 "Text"
  //    └ B "text" ── B1 "Glyph"
  TNode *p = Node("P"), *a = Node("A"), *a1 = Node("A1"), *b = Node("B"), *b1 = Node("B1");
  p->AddObject(a);
  a->AddObject(a1);
  p->AddObject(b);
  b->AddObject(b1);
  // A1 and B match the same name when case is ignored. A1 is deeper, but A's branch is searched to
  // its end before B is reached.
  a1->SetStyleName(u"Text");
  b->SetStyleName(u"text");
  b1->SetStyleName(u"Glyph");
  p->SetStyleName(u"self");
  struct Case {
    const char16_t* name;
    TFmxObject* expected;
  };
  // "TEXT" finds A1, although B is nearer to P. "self" is the name of P, where the search starts,
  // and the starting object is not a candidate.
  const Case cases[] = {{u"TEXT", a1}, {u"glyph", b1}, {u"self", nullptr}, {u"", nullptr}, {u"none", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    EXPECT_EQ(p->FindStyleResource(c.name), c.expected);
  }
  EXPECT_EQ(p->FindStyleResource<TNode>(u"glyph"), b1);
  // The typed form gives null when the object found has another class.
  EXPECT_EQ(p->FindStyleResource<TRoot>(u"glyph"), nullptr);
}

TEST_F(ObjectTreeTest, TriggersReachEveryDescendantButNotTheObjectItself) {
  TNode *p = Node("P"), *a = Node("A"), *a1 = Node("A1"), *b = Node("B");
  p->AddObject(a);
  a->AddObject(a1);
  p->AddObject(b);
  // P is both the start of the walk and the instance passed along, so the descendants record P's
  // name while P records nothing.
  p->StartTriggerAnimation(p, u"IsMouseOver");
  EXPECT_TRUE(p->Triggers.empty());
  for (TNode* n : {a, a1, b}) EXPECT_EQ(n->Triggers, (std::vector<std::string>{"IsMouseOver:P"}));
  // The second walk follows the same rule: one call for A, A1 and B, none for P.
  p->ApplyTriggerStates(p);
  EXPECT_EQ(p->TriggerStatesApplied, 0);
  for (TNode* n : {a, a1, b}) EXPECT_EQ(n->TriggerStatesApplied, 1);
  // A plain object has no trigger state and no such property, and says so with empty results
  // instead of raising.
  EXPECT_EQ(p->TriggerState(u"IsMouseOver"), std::nullopt);
  EXPECT_FALSE(p->FloatProperty(u"Opacity"));
}

}  // namespace
}  // namespace fmx
