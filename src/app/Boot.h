#pragma once
// Start-up of the managers. Every manager is made here, once, before the first
// frame; ManagerInstance::Instance() only finds them (src/frame/Instance.h), so
// a manager missing later is a fault of start-up, reported, never made on the
// spot. The order, each one using only those above it:
//
//   carried by the boot scene (content/scenes/Boot.json), made as it loads:
//     GameManager       the boot object: runs the start-up sequence on its first frame
//     TickManager       timers
//     UIManager         views, from the scene's view templates
//   made by CreateManagers(), in this order (adopted instead when a scene carries one):
//     0 TextManager       the player-facing texts in the chosen language
//     1 TickManager       timers (when no scene carried it)
//     2 PoolManager       template copies and the object pool
//     3 ResourcesManager  templates on disk
//     4 SoundManager      music and effects
//     5 DataManager       the configuration tables
//     6 MapManager        the battle map and its layers
//     7 RoleManager       the roster and the match state
//                         ---- ManagerSet::Battle ends here
//     8 NetManager        backend calls (reads the network settings and the account)
//     9 TesselSDK         platform SDK calls
//                         ---- ManagerSet::Network ends here
//    10 UIManager         (when no scene carried it)
//
// arena calls RegisterBootComponents() with the other registrations, loads the
// boot scene, then CreateManagers() (only when the scene carries the boot
// object: a picture-test scene runs on the runtime alone). A process or test that needs only part of
// the game makes a prefix of the same list: arena-sim and battle tests the
// battle's, network tests the network's, view tests all of them once the view
// manager (with its templates) is there.

// Registers the boot object's component kind, so the boot scene can name it.
void RegisterBootComponents();

enum class ManagerSet { Battle, Network, All };
// Makes the managers of the list up to the end of `upTo`; those that exist are kept.
void CreateManagers(ManagerSet upTo = ManagerSet::All);
