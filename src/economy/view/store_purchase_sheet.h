// The sandbox store's purchase sheet: what a phone's store shows when a gem pack is bought. It names the
// product and its price, and answers the store with "Buy" or "Cancel". For testing, the answer "Buy" gives can
// be switched to a declined payment or a failed purchase ("StoreSheet/Panel/Answer/Pay|Decline|Fail").
#pragma once

#include <functional>
#include <string>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace plumbelle {

class CustomToggle;
class IPurchaseDecisions;
struct StoreProduct;

class StorePurchaseSheet {
 public:
  static constexpr const char* kName = "StoreSheet";
  enum class Answer { Pay, Decline, Fail };

  // productName turns a store id ("com.android.gems.small") into the name the shop shows for it.
  using ProductName = std::function<std::string(const std::string& storeId)>;
  StorePurchaseSheet(ui::Node& sceneRoot, IPurchaseDecisions& store, ProductName productName);
  ~StorePurchaseSheet();
  StorePurchaseSheet(const StorePurchaseSheet&) = delete;
  StorePurchaseSheet& operator=(const StorePurchaseSheet&) = delete;

 private:
  void Show(const StoreProduct& product);
  void Buy();
  void Cancel();

  IPurchaseDecisions& _store;
  ProductName _productName;
  ui::Image* _root;
  ui::Text* _product;
  ui::Text* _price;
  CustomToggle* _options[3];
  Answer _answer = Answer::Pay;
};

}  // namespace plumbelle
