// Marker lists of the map view. TMapItemIterator owns its markers and reports every change of
// the list or of one of its markers through OnChange. TDeviceManagerAdaptor keeps one marker per
// device object of a registry, at the device object's position. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "fleet/map/map_item.h"

namespace qv {

class TDev;
class TDevManager;

class TMapItemIterator {
 public:
  TMapItemIterator() = default;
  virtual ~TMapItemIterator() = default;
  TMapItemIterator(const TMapItemIterator&) = delete;
  TMapItemIterator& operator=(const TMapItemIterator&) = delete;

  virtual int Count() const { return int(items_.size()); }
  // Null outside 0..Count()-1.
  virtual TMapItem* GetItem(int index) const;
  // Destroys every marker, then fires OnChange(nullptr).
  virtual void Clear();
  // Takes ownership of a new marker (nullptr is ignored: -1); its changes are reported through
  // OnChange from now on; adding fires OnChange(marker). Returns its position.
  virtual int AddItem(std::unique_ptr<TMapItem> item);
  int IndexOf(const TMapItem* item) const;

  // Called with the marker that changed or was added, or with nullptr after Clear (the markers
  // held before are gone).
  std::function<void(TMapItem*)> OnChange;

 protected:
  void NotifyChange(TMapItem* item);

 private:
  std::vector<std::unique_ptr<TMapItem>> items_;
};

// Markers at the positions of the registry's device objects, made by a factory. It takes the
// registry's OnChange (calling any handler installed before it after its own work) and gives it
// back when destroyed; the registry must outlive it.
class TDeviceManagerAdaptor : public TMapItemIterator {
 public:
  using Factory = std::function<std::unique_ptr<TMapItem>(TDev* dev)>;

  TDeviceManagerAdaptor(TDevManager& registry, Factory factory);
  ~TDeviceManagerAdaptor() override;

  // Brings the markers in step with the registry. Device objects appended to the registry since
  // the last call get markers of their own; any other change rebuilds every marker.
  void Rebuild();

 private:
  TDevManager& registry_;
  Factory factory_;
  std::vector<const TDev*> devs_;  // the device object of each marker, in registry order
  std::function<void(TDevManager*)> previousOnChange_;
};

}  // namespace qv
