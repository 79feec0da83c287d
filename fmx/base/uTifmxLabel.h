// The framework's text label: a platform label whose colour, size and weight come from a named
// text appearance of the theme, whose text is also its value for the framework's value protocol,
// and which measures the size its text needs. TifmxDBLabel shows a data field's value formatted
// by a value format. Main thread only.
#pragma once

#include "base/utils/iInterfaces.h"
#include "base/utils/uTiAutotracking.h"
#include "fmx/base/uTifmxAppearance.h"
#include "fmx/base/uTifmxLayoutUtils.h"
#include "platform/fmx/controls/FmxLabel.h"
#include "platform/rtl/SysRtti.h"

class TifmxLabel : public fmx::TLabel, public IqarnValue, public IifmxSizable {
 public:
  // The platform label with no styled settings: the font and its colour are the label's own.
  explicit TifmxLabel(TComponent* aOwner);
  ~TifmxLabel() override;
  // Appearance, iValue.
  static const TPublishedClass& PublishedClass();

  TifmxTextAppearance Appearance() const { return FAppearance; }
  // Applies a changed appearance at once; a value outside the enumeration raises and changes
  // nothing.
  void SetAppearance(TifmxTextAppearance aValue);

  // The platform label's look.
  String DefaultStyleLookupName() const override { return u"labelstyle"; }

  // The value is the text.
  String GetiValue() override;
  void SetiValue(const String& aValue) override;
  String GetCaption() { return Text(); }
  void SetCaption(const String& aValue) { SetText(aValue); }
  // A design keeps StyledSettings only when some are taken from the style.
  bool IsStyledSettingsStored() const { return !StyledSettings().Empty(); }

  // The size of the text (prefix markers removed under HidePrefix) in the label's font, wrapped
  // at the proposed width; each side rounded up to a whole unit. An infinite side is unbounded.
  fmx::TSizeF SizeThatFits(const fmx::TSizeF& aProposedSize) override;
  // The size the text needs unwrapped.
  void SizeToFit();
  // The width the text needs wrapped at aMax, rounded up; never more than aMax (a word too long
  // for it is broken).
  void SizeWidthToFit(float aMax);

 protected:
  // The appearance follows the theme through the "Label color" autorun while the style is
  // applied.
  void ApplyStyle() override;
  void FreeStyle() override;
  // Whole units: repaints cover whole pixels.
  void DoGetUpdateRect(fmx::TRectF& aRect) const override;

 private:
  void StartColorAutorun();
  void StopColorAutorun();

  TifmxTextAppearance FAppearance = TifmxTextAppearance::Custom;
  IPtr<IiAutorunToken> FColorAutorun;
};

class TifmxDBLabel : public TifmxLabel, public IqarnDBLink, public IqarnDB {
 public:
  explicit TifmxDBLabel(TComponent* aOwner);
  // iDB, iDBLink.
  static const TPublishedClass& PublishedClass();

  TqarnDB* iDB() { return &FiDB; }
  TqarnDBLink* iDBLink() { return &FiDBLink; }

  // The text is the value formatted by iDB's value format; a value the format refuses is shown
  // as the format leaves it.
  void SetiValue(const String& aValue) override;

  // --- IqarnDBLink and IqarnUpdateData: the data link ---
  void iUpdateData() override { FiDBLink.iUpdateData(); }
  TDataSource* GetDataSource() override { return FiDBLink.GetDataSource(); }
  void SetDataSource(TDataSource* aValue) override { FiDBLink.SetDataSource(aValue); }
  String GetDataField() override { return FiDBLink.GetDataField(); }
  void SetDataField(const String& aValue) override { FiDBLink.SetDataField(aValue); }

  // --- IqarnDB: the data settings ---
  TFmtType GetFMTType() override { return FiDB.GetFMTType(); }
  void SetFMTType(TFmtType aValue) override { FiDB.SetFMTType(aValue); }
  bool GetRequired() override { return FiDB.GetRequired(); }
  void SetRequired(bool aValue) override { FiDB.SetRequired(aValue); }
  // Sets the linked field up for the value format and the required flag.
  void SetUpDBField() override;

 private:
  // Declared in this order so the link goes first.
  TqarnDB FiDB;
  TqarnDBLink FiDBLink;
};

// Registers the published properties of both labels.
void uTifmxLabel_Initialize();
