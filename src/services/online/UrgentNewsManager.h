#pragma once
// UrgentNewsManager: the news manager of urgent news. In this game it is the
// forwarding point of the cross-promotion manager: its urgent-news request opens
// the ad network's interstitial and its rewarded-video request the rewarded video,
// both through CrossPromoManager. Its list is restored from "PrevUrgentNews". The
// dialog that would show one of its items is UrgentNewsView's; nothing opens it here.

#include <memory>

#include "services/online/NewsManagerBase.h"

class CrossPromoHost;

class UrgentNewsManager final : public NewsManagerBase {
 public:
  static UrgentNewsManager& createInstance();
  static UrgentNewsManager* getInstance() { return s_instance.get(); }
  static void destroyInstance();

  UrgentNewsManager();

  /// Starts the cross-promotion library (once).
  void startComponent();
  void setRootViewControllerToCP(CrossPromoHost* host);
  void showUrgentNewsDialog();
  void showRewardedVideo();
  bool shouldDisplayDialog() const { return m_shouldDisplayDialog; }

  std::string getRequestTag() const override { return "urgentnews"; }
  std::string getImageTag() const override { return "imageUrlDlg"; }

 private:
  static inline std::unique_ptr<UrgentNewsManager> s_instance;
  bool m_shouldDisplayDialog = false;
};
