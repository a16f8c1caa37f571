#pragma once
// Hero and skin portraits drawn from the skin models themselves, by the
// game's renderer, offscreen, the first time a model is seen, and kept in the
// data folder's "portraits/" as "<icon>.<key>.png". The skin package then
// shows them under the icon names the configuration document uses
// ("HeroIcon_Kalto", "SkinIcon_Kalto_skin02"), in place of the generated
// icons: the load view's roster, the shop, the match view, the kill banner.
//
// At start-up ShowStored points the package at what the folder holds, so the
// load view shows the portraits at once; once the templates and the tables
// are in, PrepareAll checks each against its model's key and draws again
// what changed.
//
// Drawn at first run rather than at build time: only a window has a
// renderer, and the build (a phone's cross build among them) must not need a
// display. The key is a hash of everything the picture is made from (the
// template tree with the templates it names, its animation controller, the
// textures it names, the framing and the picture size), so a changed model
// draws its portrait again and an unchanged one costs one file read.
//
// Framing is the same rule for every hero: head and shoulders, from the rig's
// "head" and "hips" joints, a three-quarter view lit from the upper left.
//
// Bad input: a model that is missing, has no rig or draws an empty or flat
// picture, or a picture that cannot be stored, keeps the generated icon, with
// one log line naming the icon and the reason. Without a renderer (headless)
// cached portraits are still used and one line says the rest keep their icons.

#include "platform/core/Engine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace portraits {

constexpr int kSide = 128;  // pixels, square

struct Subject {
    std::string icon;    // the resource name views ask the skin package for
    std::string prefab;  // the skin template it is drawn from
};

enum class Outcome { Cached, Drawn, Failed };

struct Report {
    int cached = 0, drawn = 0, failed = 0;
};

// The hash the cache files are keyed by (hex); empty when the template is unknown.
std::string KeyOf(const std::string& prefab);

// Whether a picture shows something: enough covered pixels, and not one flat colour.
bool ShowsSomething(const std::vector<std::uint8_t>& rgba, int width, int height);

// Makes one portrait in `folder` (cached or drawn) and points the skin
// package's resource at it; Failed (logged) leaves the generated icon.
Outcome Prepare(rt::Engine& engine, const Subject& subject, const std::string& folder);

// Every hero and skin of the skin table, into the data folder's "portraits/".
Report PrepareAll(rt::Engine& engine);

// Points the skin package at every portrait stored in `folder`, whatever its
// key (no template or table is needed yet); the number shown.
int ShowStored(const std::string& folder);
// The data folder's "portraits/".
std::string StoreFolder();

// The subjects of the skin table: each row's icon and model.
std::vector<Subject> SubjectsOfSkinTable();

// The skin icon of a skin model ("Kalto_skin02" → "SkinIcon_Kalto_skin02"), by
// the skin table; empty when no skin row names that model.
std::string SkinIconOfModel(const std::string& prefab);

}  // namespace portraits
