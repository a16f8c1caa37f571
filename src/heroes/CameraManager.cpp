/*
 * Holds the static reference that OnCreate points at the newest controller.
 */
#include "heroes/CameraManager.h"

rt::Ref<CameraManager> CameraManager::_instance;
