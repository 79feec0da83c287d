// A control tree written as form text: the object lines with names and classes, published
// properties by kind, persistent values under their property's name, strings quoted with
// character codes, children nested, parts that are not stored left out.
#include <gtest/gtest.h>

#include <memory>

#include "platform/fmx/controls/FmxEdit.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/fmx/controls/FmxShapes.h"
#include "platform/fmx/core/FmxControl.h"
#include "platform/fmx/core/FmxFormText.h"
#include "platform/rtl/SysRtti.h"

namespace {

// Lets a unique_ptr end an object through Free() instead of delete. The tests hold only the
// outermost object this way; the others are created with it as their owner.
struct TFreeFormText {
  void operator()(TObject* o) const { o->Free(); }
};

// Anchors the end of the line but not its start, so the spaces in line are a minimum indentation:
// a deeper line with the same ending matches too.
bool HasLine(const String& text, const String& line) { return text.find(line + u"\r\n") != String::npos; }

TEST(FormTextTest, ATreeIsWrittenAsFormText) {
  std::unique_ptr<fmx::TLayout, TFreeFormText> layout(Create<fmx::TLayout>(nullptr));
  layout->SetName(u"lytMain");
  auto* edit = Create<fmx::TEdit>(layout.get());
  edit->SetName(u"edtName");
  edit->SetText(u"It's \u00e9!");
  edit->SetMaxLength(12);
  edit->SetReadOnly(true);
  edit->SetParent(layout.get());
  auto* unstored = Create<fmx::TRectangle>(layout.get());
  unstored->SetName(u"rctPart");
  // Named, owned and parented just like edtName, so the stored flag alone accounts for its absence
  // from the text.
  unstored->SetStored(false);
  unstored->SetParent(layout.get());
  const String text = fmx::WriteFormText(*layout);

  // rfind with position 0 can match only at the start, so the object line must open the text.
  EXPECT_EQ(text.rfind(u"object lytMain: TLayout\r\n", 0), 0u) << ToUtf8(text);
  EXPECT_TRUE(HasLine(text, u"  object edtName: TEdit")) << ToUtf8(text);
  // The apostrophe is doubled inside the quotes; U+00E9 is 233 in decimal and stands outside them
  // as #233, after which a new quoted piece holds the rest.
  EXPECT_TRUE(HasLine(text, u"    Text = 'It''s '#233'!'")) << ToUtf8(text);
  EXPECT_TRUE(HasLine(text, u"    MaxLength = 12"));
  EXPECT_TRUE(HasLine(text, u"    ReadOnly = True"));
  EXPECT_EQ(text.find(u"rctPart"), String::npos) << "parts that are not stored are not written";
  EXPECT_TRUE(text.size() >= 10 && text.substr(text.size() - 12) == u"  end\r\nend\r\n") << ToUtf8(text);
}

// A component with a persistent value of its own, a float and a reference to another component.
class TFormTextInner : public TPersistent {
 public:
  // Registers the properties before an instance can be written; the static inside makes later
  // calls return the same registration.
  TFormTextInner() { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    static const TPublishedClass& published = RegisterPublished<TFormTextInner>(
        u"TFormTextInner", [](TPublishedBuilder<TFormTextInner>& p) { p.AddInteger(u"Left", &TFormTextInner::Left); });
    return published;
  }
  std::int64_t Left() const { return 8; }
};

class TFormTextOuter : public TComponent {
 public:
  explicit TFormTextOuter(TComponent* aOwner) : TComponent(aOwner) { PublishedClass(); }
  static const TPublishedClass& PublishedClass() {
    using C = TFormTextOuter;
    static const TPublishedClass& published = RegisterPublished<C>(u"TFormTextOuter", [](TPublishedBuilder<C>& p) {
      // Margins and Link both use AddClass, and the object returned decides the form: the plain
      // persistent becomes dotted lines such as Margins.Left, the component just its name.
      p.AddClass(u"Margins", [](C& c) { return &c.fInner; })
          .AddFloat(u"Width", [](C&) { return 120.5; })
          .AddClass(u"Link", [](C& c) { return c.fLink; });
    });
    return published;
  }
  TFormTextInner fInner;
  TComponent* fLink = nullptr;
};

TEST(FormTextTest, PersistentValuesAreWrittenUnderTheirPropertysName) {
  std::unique_ptr<TFormTextOuter, TFreeFormText> outer(Create<TFormTextOuter>(nullptr));
  outer->SetName(u"cmpOuter");
  // Only ownership ties it to outer, as no parent is set. Its own fLink stays null, so both a set
  // and an empty reference occur in one tree.
  auto* linked = Create<TFormTextOuter>(outer.get());
  linked->SetName(u"cmpLinked");
  outer->fLink = linked;
  const String text = fmx::WriteFormText(*outer);
  EXPECT_TRUE(HasLine(text, u"  Margins.Left = 8")) << ToUtf8(text);
  EXPECT_TRUE(HasLine(text, u"  Width = 120.5")) << ToUtf8(text);
  EXPECT_TRUE(HasLine(text, u"  Link = cmpLinked")) << "a component by its name";
  EXPECT_TRUE(HasLine(text, u"  object cmpLinked: TFormTextOuter")) << "an owned component that is no FMX object";
}

}  // namespace
