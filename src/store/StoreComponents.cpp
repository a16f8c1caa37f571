#include "store/StoreComponents.h"

void RegisterStoreComponents() {}
