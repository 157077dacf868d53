#!/usr/bin/env python3
"""Builds every file of content/ (except README.md and clouds.json's prose) from the tables below.

    python3 content/tools/generate.py          # write the JSON files
    python3 content/tools/generate.py --check  # verify the committed files are what this script writes
    python3 content/tools/generate.py --report # print the balance report used in README.md

The committed JSON files are what the game, the checker and the story bot read; nothing needs Python to
build or test. This script is how they were written: to change the content in bulk, edit it (or story.py),
run it, check the result with plumbelle_contentcheck and commit the JSON together with the script.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)
sys.path.insert(0, HERE)

from story import DAYS  # noqa: E402

ELEMENT_KEYS = [
    "ToolBox", "Tool", "Cleaning", "Energy", "EnergyChest", "YellowMysteryBox", "RedMysteryBox",
    "GreenMysteryBox", "FoodCrate", "ToolCrate", "TruckCrate", "Cafe", "Fruits", "Garden", "Groceries",
    "Clothes", "Accessories", "Lights", "Technology", "Electronics", "Art", "Sports", "Bakery", "Supermarket",
    "ShoppingBag", "Electricity", "Hobbies", "PiggyBank", "Gold", "MysteryBox", "Crate", "Gem", "Exps",
    "Hidden", "Satellite", "Helper"]
KEY = {name: i for i, name in enumerate(ELEMENT_KEYS)}
CHARACTERS = {"Valery": 1, "Jessica": 2, "Marcus": 3, "GrandmaMargie": 4, "Dave": 5, "Emily": 6}
BACKDROPS = ["bakery", "park", "supermarket_2", "electronics", "garden", "hobbies", "outside", "cafe",
             "supermarket_1", "clothes", "tools"]

# --------------------------------------------------------------------------------------------- families
# Merge chains: the items orders ask for. (name, description) per level.
CHAINS = {
    "Cafe": [
        ("Croissant", "Flaky, buttery, and gone in three bites."),
        ("Cinnamon Roll", "Sticky fingers guaranteed."),
        ("Blueberry Muffin", "Mr. Fennick's breakfast for thirty years."),
        ("Cupcake", "A swirl of frosting with a cherry on top."),
        ("Donut Box", "A dozen glazed donuts. Well, eleven. Someone tasted one."),
        ("Fruit Tart", "Shiny fruit on a crisp crust. Valery's secret weapon."),
        ("Chocolate Cake", "Three layers of chocolate and zero regrets."),
        ("Wedding Cake", "Not for a wedding. For a beginning."),
        ("Festival Cake", "So tall it needs its own ladder."),
        ("Grand Plumbelle Cake", "The masterpiece of every Plumbelle bakery."),
    ],
    "Fruits": [
        ("Cherries", "Two cherries holding hands."),
        ("Strawberry", "Sweet, red and a little bit shy."),
        ("Apple", "An apple a day keeps Grandma Margie's doctor busy elsewhere."),
        ("Pear", "Perfectly pear-shaped."),
        ("Pineapple", "Spiky outside, sunshine inside."),
        ("Watermelon", "Heavy, round and the star of every picnic."),
        ("Fruit Basket", "The whole orchard in one basket."),
        ("Fruit Cart", "Fresh fruit on wheels, straight from the valley."),
    ],
    "Groceries": [
        ("Egg", "Fresh from the farm at the end of Willow Lane."),
        ("Milk Bottle", "Cold, creamy and delivered at dawn."),
        ("Cheese Wedge", "Holey, mellow and very popular with mice."),
        ("Honey Jar", "Golden honey from the valley's busiest bees."),
        ("Grocery Bag", "Everything a good cook needs for a week."),
        ("Picnic Basket", "Packed for a lazy afternoon in the park."),
        ("Pantry Shelf", "A pantry so full it could feed the whole fair."),
    ],
    "Tool": [
        ("Nail", "Small, sharp and always missing when you need it."),
        ("Screwdriver", "Righty tighty, lefty loosey."),
        ("Hammer", "For nails. And for Marcus's dramatic gestures."),
        ("Wrench", "Fits every bolt in Plumbelle. Marcus checked."),
        ("Paint Roller", "Makes anything look intentional."),
        ("Ladder", "The safest way up. Marcus feels braver up there."),
        ("Power Drill", "Loud, proud and very useful."),
        ("Cement Mixer", "It turns and turns and builds a town."),
    ],
    "Cleaning": [
        ("Sponge", "Soaks up spills, crumbs and secrets."),
        ("Soap Bar", "Smells like lavender and fresh starts."),
        ("Spray Bottle", "One spritz and the window sparkles."),
        ("Scrub Brush", "For forty years of pigeon business."),
        ("Bucket", "Full of warm, soapy water."),
        ("Mop", "Swish, swash, spotless."),
        ("Feather Duster", "A very fancy duster. Tickles the dust right off the shelves."),
        ("Vacuum Cleaner", "Eats dust. Sir Pickles hates it."),
        ("Cleaning Cart", "Everything needed to make the town shine."),
    ],
    "Garden": [
        ("Seed Packet", "A tiny promise of flowers."),
        ("Seedling", "Small, green and very determined."),
        ("Potted Tulip", "A tulip in its Sunday best."),
        ("Rose Bush", "Grandma Margie's pride. Please don't land drones on it."),
        ("Flower Planter", "A whole flowerbed in a wooden box."),
        ("Blossom Arch", "The heart of the Blossom Fair."),
    ],
    "Clothes": [
        ("Socks", "A matching pair. A rare sight."),
        ("T-Shirt", "Soft cotton with a Plumbelle print."),
        ("Scarf", "Knitted by the knitting club, between two rumours."),
        ("Sweater", "Cosy but festive, as the photographer ordered."),
        ("Summer Dress", "Light, bright and ready for the parade."),
        ("Evening Gown", "Made to be seen from Grandma Margie's porch."),
        ("Velvet Cape", "Swooshes dramatically. Jessica approves."),
        ("Festival Costume", "The grand finale of the Blossom Fair parade."),
    ],
    "Accessories": [
        ("Button", "The one that always falls off first."),
        ("Hair Clip", "Keeps every hair exactly where Jessica wants it."),
        ("Sunglasses", "Festive, somehow."),
        ("Bracelet", "Lucky, according to Jessica."),
        ("Wristwatch", "So nobody is late to their own panic."),
        ("Necklace", "A prize fit for a bake-off champion."),
        ("Handbag", "Holds a wallet, a lipstick and a spare clipboard."),
        ("Tiara", "For the queen of the Blossom Fair."),
    ],
    "Lights": [
        ("Light Bulb", "Had a bright idea."),
        ("Lantern", "A warm glow for stormy nights."),
        ("String Lights", "Visible from space. Or from Grandma Margie's porch."),
    ],
    "Electronics": [
        ("Remote Control", "Often found under Sir Pickles."),
        ("Old Radio", "Tuned to Radio Plumbelle, of course."),
        ("Camera", "Captures every moment of the fair."),
        ("Laptop", "Holds the fair jingle. All three notes of it."),
        ("Festival Speaker", "The whole valley will hear the parade."),
    ],
    "Art": [
        ("Pencil", "Sharp enough for sketches and shopping lists."),
        ("Paintbrush", "Soft bristles, bold ideas."),
        ("Paint Palette", "Every colour, including teal."),
        ("Canvas", "A blank page waiting for the fair."),
        ("Easel", "Holds up art and, sometimes, the artist."),
        ("Masterpiece", "Grandma Margie's welcome sign. It sings."),
    ],
    "Sports": [
        ("Whistle", "Coach Dave's favourite instrument."),
        ("Tennis Ball", "Training equipment for kids and drones."),
        ("Soccer Ball", "Official ball of the Plumbelle Pickles."),
        ("Skateboard", "For the legendary half-time show."),
        ("Trophy", "The Pickles' first win. Shiny!"),
    ],
}

# Source families: levels 1-3 are parts that merge into the first source at level 4 (Satellite: every
# level is a one-shot source that goes away after its charge). Per level: (name, description, source
# tuning or None). Tuning: (drop table entries, spawns_to_cooldown, cooldown_timer s, gems_speedup).
SOURCES = {
    "Bakery": [
        ("Whisk", "A trusty whisk. Merge two to get a mixing bowl.", None),
        ("Mixing Bowl", "Big enough for a dozen eggs and one small cat. Merge two to get a stand mixer.", None),
        ("Stand Mixer", "It hums while it works. Merge two to build a bread oven.", None),
        ("Bread Oven", "Tap it to bake pastries. Merge two ovens into a better one.",
         (["cafe1_croissant"], 48, 300, 4)),
        ("Brick Oven", "Bakes croissants and cinnamon rolls, and keeps going longer.",
         (["cafe1_croissant", "cafe2_cinnamon_roll"], 30, 540, 5)),
        ("Pastry Counter", "Bakes rolls and muffins by the tray.",
         (["cafe2_cinnamon_roll", "cafe3_blueberry_muffin"], 36, 480, 6)),
        ("Grand Bakery Oven", "The pride of Plumbelle: muffins and cupcakes all day long.",
         (["cafe3_blueberry_muffin", "cafe4_cupcake"], 45, 420, 8)),
    ],
    "ToolBox": [
        ("Tool Pouch", "A pouch of odds and ends. Merge two to get a tool belt.", None),
        ("Tool Belt", "Marcus never leaves home without one. Merge two to get a toolbox.", None),
        ("Toolbox", "Heavy and full of promise. Merge two to get a tool chest.", None),
        ("Tool Chest", "Tap it for tools and cleaning supplies.",
         (["tool1_nail", "cleaning1_sponge"], 40, 300, 4)),
        ("Workbench", "Tap it for better tools and cleaning supplies.",
         (["tool1_nail", "cleaning1_sponge", "tool2_screwdriver", "cleaning2_soap_bar"], 32, 480, 6)),
    ],
    "Supermarket": [
        ("Shopping Basket", "Empty, but not for long. Merge two to get a shopping cart.", None),
        ("Shopping Cart", "One wheel squeaks. Merge two to get a checkout counter.", None),
        ("Checkout Counter", "Beep! Merge two to open a market stall.", None),
        ("Market Stall", "Tap it for fresh fruit and groceries.",
         (["fruits1_cherries", "groceries1_egg"], 40, 300, 4)),
        ("Corner Market", "Tap it for more and better fruit and groceries.",
         (["fruits1_cherries", "groceries1_egg", "fruits2_strawberry", "groceries2_milk_bottle"], 32, 480, 6)),
    ],
    "ShoppingBag": [
        ("Paper Bag", "Crinkly and recyclable. Merge two to get a tote bag.", None),
        ("Tote Bag", "Says \"I love Plumbelle\" on the side. Merge two to get a gift bag.", None),
        ("Gift Bag", "Tissue paper included. Merge two to get a boutique bag.", None),
        ("Boutique Bag", "Tap it for clothes and accessories.",
         (["clothes1_socks", "accessories1_button"], 24, 600, 4)),
        ("Designer Bag", "Tap it for finer clothes and accessories.",
         (["clothes1_socks", "accessories1_button", "clothes2_t_shirt", "accessories2_hair_clip"], 32, 480, 6)),
    ],
    "Electricity": [
        ("Battery", "Fully charged. Merge two to get a power strip.", None),
        ("Power Strip", "Six sockets, zero fear. Merge two to get a fuse box.", None),
        ("Fuse Box", "Do not lick. Merge two to get a generator.", None),
        ("Generator", "Tap it for lights and electronics.",
         (["lights1_light_bulb", "electronics1_remote_control"], 24, 600, 5)),
    ],
    "Hobbies": [
        ("Craft Kit", "Glue, glitter and good intentions. Merge two to get a hobby basket.", None),
        ("Hobby Basket", "Yarn, seeds and paint. Merge two to get a hobby trunk.", None),
        ("Hobby Trunk", "Everything a hobby needs. Merge two to get a hobby cabinet.", None),
        ("Hobby Cabinet", "Tap it for garden, art and sports things.",
         (["garden1_seed_packet", "art1_pencil", "sports2_tennis_ball", "garden2_seedling", "art2_paintbrush"],
          24, 600, 5)),
    ],
    "Satellite": [
        ("Mini Dish", "Picks up a few treats from the sky, then it's gone.",
         (["electronics1_remote_control", "electronics2_old_radio", "lights2_lantern"], 8, 600, 3)),
        ("Satellite Dish", "Picks up electronics and lights from the sky, then it's gone.",
         (["electronics2_old_radio", "electronics3_camera", "lights2_lantern"], 12, 600, 3)),
        ("Radio Tower", "Broadcasts the best electronics in the valley, then it's gone.",
         (["electronics3_camera", "electronics4_laptop", "lights3_string_lights"], 16, 600, 3)),
    ],
}

# Consumables collected with a double tap: (id prefix, [(name, description, reward)]).
CONSUMABLES = {
    "Gold": ("gold_level_", [
        ("Coin", "A shiny coin.", 5),
        ("Coin Stack", "A neat stack of coins.", 12),
        ("Coin Pile", "A pile of coins.", 25),
        ("Gold Pouch", "A pouch heavy with coins.", 50),
        ("Gold Bag", "A bag of gold.", 100),
        ("Treasure Chest", "A chest of gold. Arr!", 200),
    ]),
    "Energy": ("energy_level_", [
        ("Energy Spark", "A little spark of energy.", 5),
        ("Energy Bolt", "A bolt of energy.", 12),
        ("Energy Cell", "A cell full of energy.", 25),
        ("Energy Pack", "A pack full of energy.", 50),
        ("Energy Tank", "A tank of pure energy.", 100),
    ]),
    "Gem": ("gem_level_", [
        ("Gem", "A sparkling gem.", 1),
        ("Gem Pair", "Two sparkling gems.", 3),
        ("Gem Cluster", "A cluster of gems.", 7),
        ("Gem Chest", "A chest of gems.", 15),
    ]),
    "Exps": ("exps_level_", [
        ("Star", "Experience for your player level.", 1),
        ("Double Star", "A little more experience.", 3),
        ("Star Trio", "Plenty of experience.", 7),
        ("Shooting Star", "A lot of experience.", 15),
        ("Constellation", "A whole sky of experience.", 30),
    ]),
}

HIDDEN_TEXT = "Merge something next to it to see what is inside."

# Boxes and crates ---------------------------------------------------------------------------------------
# Crate-family crates come from orders with a named table (crate_<level>_<theme>); every table of one crate
# holds the same number of items, so a reloaded crate (which spawns from its first table) gives as many.
CRATE_THEMES = {
    # theme: level -> [(item id, count)]
    "mixed": {1: [("cafe1_croissant", 1), ("tool1_nail", 1), ("fruits1_cherries", 1), ("clothes1_socks", 1)],
              2: [("cafe2_cinnamon_roll", 2), ("tool2_screwdriver", 1), ("fruits2_strawberry", 1),
                  ("clothes2_t_shirt", 1), ("electronics2_old_radio", 1)],
              3: [("cafe3_blueberry_muffin", 2), ("tool3_hammer", 2), ("groceries3_cheese_wedge", 2),
                  ("accessories3_sunglasses", 1), ("garden3_potted_tulip", 1)]},
    "bakery": {1: [("cafe1_croissant", 2), ("cafe2_cinnamon_roll", 2)],
               2: [("cafe2_cinnamon_roll", 3), ("cafe3_blueberry_muffin", 3)],
               3: [("cafe3_blueberry_muffin", 4), ("cafe4_cupcake", 4)]},
    "tools": {1: [("tool1_nail", 2), ("cleaning1_sponge", 2)],
              2: [("tool2_screwdriver", 3), ("cleaning2_soap_bar", 3)],
              3: [("tool3_hammer", 4), ("cleaning3_spray_bottle", 4)]},
    "market": {1: [("fruits1_cherries", 2), ("groceries1_egg", 2)],
               2: [("fruits2_strawberry", 3), ("groceries2_milk_bottle", 3)],
               3: [("fruits3_apple", 4), ("groceries3_cheese_wedge", 4)]},
    "fashion": {1: [("clothes1_socks", 2), ("accessories1_button", 2)],
                2: [("clothes2_t_shirt", 3), ("accessories2_hair_clip", 3)],
                3: [("clothes3_scarf", 4), ("accessories3_sunglasses", 4)]},
    "tech": {1: [("lights1_light_bulb", 2), ("electronics1_remote_control", 2)],
             2: [("lights2_lantern", 3), ("electronics2_old_radio", 3)],
             3: [("electronics3_camera", 4), ("lights2_lantern", 4)]},
    "hobby": {1: [("garden1_seed_packet", 2), ("art1_pencil", 1), ("sports1_whistle", 1)],
              2: [("garden2_seedling", 2), ("art2_paintbrush", 2), ("sports2_tennis_ball", 2)],
              3: [("garden3_potted_tulip", 3), ("art3_paint_palette", 3), ("sports3_soccer_ball", 2)]},
}
CRATE_NAMES = [("Small Crate", "A small wooden crate. Each tap costs 1 energy and frees a locked item."),
               ("Crate", "A wooden crate. Each tap costs 1 energy and frees a locked item."),
               ("Big Crate", "A big wooden crate. Each tap costs 1 energy and frees a locked item.")]

# Themed crate families (one table each; they merge into bigger crates).
THEMED_CRATES = {
    "FoodCrate": ("crate_food", "food_crate_", [
        ("Food Crate", "Fresh food from the valley farms.",
         [("cafe1_croissant", 2), ("fruits1_cherries", 1), ("groceries1_egg", 1)]),
        ("Big Food Crate", "A big delivery from the valley farms.",
         [("cafe2_cinnamon_roll", 2), ("fruits2_strawberry", 2), ("groceries2_milk_bottle", 2)]),
        ("Food Pallet", "A whole pallet of fresh food.",
         [("cafe3_blueberry_muffin", 3), ("fruits3_apple", 3), ("groceries3_cheese_wedge", 2)]),
    ]),
    "ToolCrate": ("crate_tool", "tool_crate_", [
        ("Tool Crate", "Marcus's spare parts.",
         [("tool1_nail", 2), ("cleaning1_sponge", 2)]),
        ("Big Tool Crate", "Marcus's spare parts, and then some.",
         [("tool2_screwdriver", 3), ("cleaning2_soap_bar", 3)]),
        ("Tool Pallet", "A hardware store on a pallet.",
         [("tool3_hammer", 4), ("cleaning3_spray_bottle", 4)]),
    ]),
    "TruckCrate": ("crate_truck", "truck_crate_", [
        ("Truck Crate", "A delivery from the city.",
         [("clothes1_socks", 1), ("accessories1_button", 1), ("electronics1_remote_control", 1),
          ("garden1_seed_packet", 1)]),
        ("Big Truck Crate", "A big delivery from the city.",
         [("clothes2_t_shirt", 2), ("accessories2_hair_clip", 2), ("electronics2_old_radio", 1),
          ("lights2_lantern", 1)]),
        ("Truck Load", "A whole truck of city goods.",
         [("clothes3_scarf", 2), ("accessories3_sunglasses", 2), ("electronics3_camera", 2),
          ("garden3_potted_tulip", 1), ("sports2_tennis_ball", 1)]),
    ]),
}

PIGGY_TABLE = [("gold_level_1", 3), ("gold_level_2", 2), ("gold_level_3", 1)]
ENERGY_CHEST_TABLE = [("energy_level_1", 2), ("energy_level_2", 2), ("energy_level_3", 1)]
ENERGY_CHEST_PRICE = 150

# Player levels ---------------------------------------------------------------------------------------------
MAX_LEVEL = 40
EXP_REQ = {}
for lv in range(1, MAX_LEVEL):
    EXP_REQ[lv] = [15, 30, 40, 50, 60, 70, 80, 90, 100, 110][lv - 1] if lv <= 10 else 110 + 15 * (lv - 10)
MILESTONES = [3, 5, 7, 9, 12, 15]


def level_rewards(lv):
    """Items queued when the player reaches level lv (table explevel_<lv> of "level_reward")."""
    fixed = {
        2: ["energy_level_2", "gold_level_2"],
        3: ["yellow_mystery_box", "gem_level_2"],
        4: ["crate_food", "energy_level_2"],
        5: ["red_mystery_box", "gold_level_3"],
        6: ["bakery3_stand_mixer", "energy_level_3"],
        7: ["yellow_mystery_box", "crate_tool"],
        8: ["green_mystery_box", "gem_level_2"],
        9: ["toolbox3_toolbox", "energy_level_3"],
        10: ["red_mystery_box", "gold_level_4"],
        11: ["yellow_mystery_box", "crate_truck"],
        12: ["supermarket3_checkout_counter", "energy_level_4"],
        13: ["green_mystery_box", "electricity3_fuse_box"],
        14: ["yellow_mystery_box", "satellite1_mini_dish"],
        15: ["red_mystery_box", "energy_level_4"],
        16: ["shoppingbag3_gift_bag", "gold_level_4"],
        17: ["yellow_mystery_box", "hobbies3_hobby_trunk"],
    }
    if lv in fixed:
        return fixed[lv]
    return {0: ["red_mystery_box", "energy_level_4"],
            1: ["crate_3", "gem_level_2"],
            2: ["gold_level_5", "energy_level_3"],
            3: ["green_mystery_box", "energy_level_4"],
            4: ["satellite2_satellite_dish", "gold_level_4"]}[lv % 5]


def mystery_level_row(lv):
    return {"level": lv, "cooldown": 300 + 60 * (lv - 1), "gems_to_speedup": 3 + lv // 3}


# Families the player works on at a given player level (used to fill mystery boxes with useful things).
ERA = [(1, ["cafe", "cafe", "cafe"]), (3, ["cafe", "tool", "cleaning"]), (5, ["fruits", "groceries", "cafe", "tool"]),
       (7, ["clothes", "accessories", "fruits", "cafe"]), (9, ["electronics", "clothes", "groceries", "cafe"]),
       (11, ["garden", "art", "electronics", "accessories"]), (14, ["garden", "cafe", "tool", "clothes"]),
       (18, ["cafe", "accessories", "garden", "electronics"])]


def era_families(lv):
    fams = ERA[0][1]
    for start, f in ERA:
        if lv >= start:
            fams = f
    return fams


def yellow_box(lv):
    fam = era_families(lv)
    item_level = min(2 + lv // 5, 5)
    return [(f"energy_level_{1 + (lv >= 6) + (lv >= 12)}", 2), (f"gold_level_{1 + lv // 6}", 1),
            ("gem_level_1", 1 + lv // 9), (chain_id(fam[0], item_level), 1),
            (chain_id(fam[1], max(item_level - 1, 1)), 1)]


def red_box(lv):
    fam = era_families(lv)
    item_level = min(3 + lv // 8, 6)
    second_level = item_level if fam[1] != fam[0] else item_level - 1
    return [("energy_level_3", 2), ("gem_level_2", 2), (f"gold_level_{min(3 + lv // 15, 5)}", 1),
            (chain_id(fam[0], item_level), 1), (chain_id(fam[1], second_level), 1)]


# A green box holds a level-3 source part: two of them (or one and its hidden twin on the board) make a
# new source.
GREEN_PARTS = ["toolbox3_toolbox", "supermarket3_checkout_counter", "shoppingbag3_gift_bag",
               "electricity3_fuse_box", "hobbies3_hobby_trunk", "bakery3_stand_mixer"]


def green_box(lv):
    part = GREEN_PARTS[((lv - 8) // 5) % len(GREEN_PARTS)]
    return [(part, 1), ("energy_level_4", 1), ("gem_level_3", 1), ("gold_level_4", 1),
            (chain_id(era_families(lv)[2], min(3 + lv // 8, 6)), 2)]


YELLOW_LEVELS = list(range(1, 18))
# Red and green boxes are also order rewards, earned at whatever level the player has then: every level
# has its table.
RED_LEVELS = list(range(1, MAX_LEVEL + 1))
GREEN_LEVELS = list(range(1, MAX_LEVEL + 1))

BUBBLE = {1: 0, 2: 0, 3: 0, 4: 8, 5: 10, 6: 12, 7: 14, 8: 16, 9: 18, 10: 20, 11: 20, 12: 20}

GEM_PACKS = [  # key, sku suffix, name, price, gems
    (0, "small", "Handful of Gems", 0.99, 30),
    (1, "medium", "Pouch of Gems", 4.99, 170),
    (2, "large", "Bag of Gems", 9.99, 360),
    (3, "verylarge", "Box of Gems", 19.99, 750),
    (4, "extralarge", "Chest of Gems", 49.99, 2000),
    (5, "ultralarge", "Vault of Gems", 99.99, 4200),
]

# --------------------------------------------------------------------------------------------- helpers


def slug(text):
    return re.sub(r"[^a-z0-9]+", "_", text.lower()).strip("_")


def chain_id(family_lower, level):
    fam = {f.lower(): f for f in list(CHAINS) + list(SOURCES)}[family_lower]
    levels = CHAINS.get(fam) or SOURCES[fam]
    return f"{family_lower}{level}_{slug(levels[level - 1][0])}"


def family_item_id(family, level):
    if family in CHAINS or family in SOURCES:
        return chain_id(family.lower(), level)
    if family in CONSUMABLES:
        return f"{CONSUMABLES[family][0]}{level}"
    raise KeyError(family)


def item(item_id, cls, name, description, tier, tags=None, consumable=False, prices=None, extra=None):
    custom = {"tier": str(tier)}
    if extra:
        custom.update(extra)
    entry = {"id": item_id, "class": cls, "name": name, "description": description}
    if tags:
        entry["tags"] = tags
    if consumable:
        entry["consumable_usage_count"] = 1
    if prices:
        entry["prices"] = prices
    entry["custom_data"] = custom
    return entry


def source_extra(tables, taps, cooldown, gems):
    return {"linked_tables": tables, "gems_speedup": str(gems), "cooldown_timer": str(cooldown),
            "spawns_to_cooldown": str(taps)}


def table_rows(pairs):
    return [{"item_id": i, "weight": w} for i, w in pairs]


# --------------------------------------------------------------------------------------------- catalogue
PICTURE_SHEET = ["Bakery", "Cafe", "Fruits", "ToolBox", "Tool", "Garden", "Supermarket", "Cleaning",
                 "Groceries", "ShoppingBag", "Clothes", "Accessories", "Electricity", "Lights", "Satellite",
                 "Electronics", "Hobbies", "Art", "Sports", "PiggyBank", "Gold", "EnergyChest", "Energy",
                 "YellowMysteryBox", "RedMysteryBox", "GreenMysteryBox", "Crate", "Gem", "Exps", "Hidden",
                 "FoodCrate", "ToolCrate", "TruckCrate"]


def build():
    items, tables = [], {}

    def add_table(name, pairs):
        assert name not in tables, name
        tables[name] = table_rows(pairs)

    for fam in PICTURE_SHEET:
        if fam in CHAINS:
            for lv, (name, desc) in enumerate(CHAINS[fam], 1):
                items.append(item(chain_id(fam.lower(), lv), fam, name, desc, lv, prices={"GO": 2 ** lv}))
        elif fam in SOURCES:
            for lv, (name, desc, tuning) in enumerate(SOURCES[fam], 1):
                iid = chain_id(fam.lower(), lv)
                extra = None
                if tuning:
                    drops, taps, cooldown, gems = tuning
                    tname = f"drop_{fam.lower()}_{lv}"
                    add_table(tname, [(d, 1) for d in drops])
                    extra = source_extra([tname], taps, cooldown, gems)
                items.append(item(iid, fam, name, desc, lv, extra=extra))
        elif fam in CONSUMABLES:
            prefix, levels = CONSUMABLES[fam]
            for lv, (name, desc, reward) in enumerate(levels, 1):
                items.append(item(f"{prefix}{lv}", fam, name, desc + " Tap twice to collect it.", lv,
                                  consumable=True, extra={"reward": str(reward)}))
        elif fam == "Hidden":
            for lv in range(1, 5):
                items.append(item(f"hidden_level_{lv}", "Hidden", "Hidden Item", HIDDEN_TEXT, lv))
        elif fam == "PiggyBank":
            add_table("piggy_bank", PIGGY_TABLE)
            items.append(item("piggy_bank_1", "PiggyBank", "Piggy Bank",
                              "Full of coins. Tap it to shake them out, no energy needed.", 1,
                              tags=["box", "piggybank"], extra={"linked_tables": ["piggy_bank"]}))
        elif fam == "EnergyChest":
            add_table("energy_explevel_5", ENERGY_CHEST_TABLE)
            items.append(item("energy_box", "EnergyChest", "Energy Chest",
                              "Five bursts of energy. Tap it to open, no energy needed.", 1, tags=["box"],
                              prices={"GO": ENERGY_CHEST_PRICE},
                              extra={"linked_tables": ["energy_explevel_5"]}))
        elif fam == "YellowMysteryBox":
            # Level 17 first: a box earned above level 17 has no table of its own and opens into the first.
            names = [f"yellow_mystery_box_explevel_{lv}" for lv in [17] + YELLOW_LEVELS[:-1]]
            for lv in YELLOW_LEVELS:
                add_table(f"yellow_mystery_box_explevel_{lv}", yellow_box(lv))
            items.append(item("yellow_mystery_box", "YellowMysteryBox", "Yellow Mystery Box",
                              "Unlocks over time, then gives a handful of goodies.", 1, tags=["box"],
                              extra={"linked_tables": names}))
        elif fam == "RedMysteryBox":
            names = [f"red_mystery_box_explevel_{lv}" for lv in RED_LEVELS]
            for lv in RED_LEVELS:
                add_table(f"red_mystery_box_explevel_{lv}", red_box(lv))
            items.append(item("red_mystery_box", "RedMysteryBox", "Red Mystery Box",
                              "Unlocks over time, then gives gems, energy and fine items.", 1, tags=["box"],
                              extra={"linked_tables": names}))
        elif fam == "GreenMysteryBox":
            names = [f"green_mystery_box_explevel_{lv}" for lv in GREEN_LEVELS]
            for lv in GREEN_LEVELS:
                add_table(f"green_mystery_box_explevel_{lv}", green_box(lv))
            items.append(item("green_mystery_box", "GreenMysteryBox", "Green Mystery Box",
                              "Unlocks over time, then gives a source part and treasures.", 1, tags=["box"],
                              extra={"linked_tables": names}))
        elif fam == "Crate":
            for lv in range(1, 4):
                names = [f"crate_{lv}_{theme}" for theme in CRATE_THEMES]
                for theme, by_level in CRATE_THEMES.items():
                    add_table(f"crate_{lv}_{theme}", by_level[lv])
                name, desc = CRATE_NAMES[lv - 1]
                items.append(item(f"crate_{lv}", "Crate", name, desc, lv, tags=["box", "crate"],
                                  extra={"linked_tables": names}))
        elif fam in THEMED_CRATES:
            first_id, table_prefix, levels = THEMED_CRATES[fam]
            for lv, (name, desc, contents) in enumerate(levels, 1):
                tname = f"{table_prefix}{lv}"
                add_table(tname, contents)
                iid = first_id if lv == 1 else f"{first_id}_{lv}"
                items.append(item(iid, fam, name, desc + " Each tap costs 1 energy and frees a locked item.",
                                  lv, tags=["box", "crate"], extra={"linked_tables": [tname]}))
        else:
            raise KeyError(fam)

    level_tables = [f"explevel_{lv}" for lv in range(2, MAX_LEVEL + 1)]
    for lv in range(2, MAX_LEVEL + 1):
        add_table(f"explevel_{lv}", [(i, 1) for i in level_rewards(lv)])
    items.append({"id": "level_reward", "class": "Helper", "name": "Level Rewards",
                  "description": "What each new player level brings.",
                  "custom_data": {"tier": "1", "linked_tables": level_tables}})
    return items, tables


# --------------------------------------------------------------------------------------------- title data
def cell(item_id="", hidden=False, disabled=False):
    return {"item_id": item_id, "is_box": hidden, "is_disabled": disabled}


def H(iid):
    return cell(iid, hidden=True)


def X(iid):
    return cell(iid, disabled=True)


def N(iid):
    return cell(iid)


_ = cell()

# The board, bottom row (y = 0) first here for readability; written top row first.
BOARD_BY_Y = {
    0: [_, _, N("cafe1_croissant"), N("bakery3_stand_mixer"), _, _, X("cafe2_cinnamon_roll")],
    1: [X("cafe1_croissant"), _, N("bakery1_whisk"), N("bakery1_whisk"), N("bakery2_mixing_bowl"), _, _],
    2: [_, H("cafe1_croissant"), _, _, _, H("tool2_screwdriver"), _],
    3: [H("cafe3_blueberry_muffin"), _, H("exps_level_1"), _, H("gold_level_1"), _, H("cafe2_cinnamon_roll")],
    4: [H("cafe3_blueberry_muffin"), H("tool2_screwdriver"), H("exps_level_1"), H("cleaning2_soap_bar"),
        H("cafe4_cupcake"), H("tool1_nail"), H("gold_level_1")],
    5: [H("fruits2_strawberry"), H("groceries2_milk_bottle"), H("bakery3_stand_mixer"), H("cafe5_donut_box"),
        H("fruits3_apple"), H("cleaning3_spray_bottle"), H("energy_level_1")],
    6: [H("clothes2_t_shirt"), H("accessories1_button"), H("tool4_wrench"), H("toolbox3_toolbox"),
        H("groceries3_cheese_wedge"), H("clothes3_scarf"), H("gem_level_1")],
    7: [H("lights1_light_bulb"), H("electronics2_old_radio"), H("supermarket3_checkout_counter"),
        H("accessories3_sunglasses"), H("electricity3_fuse_box"), H("fruits4_pear"), H("gold_level_2")],
    8: [H("garden2_seedling"), H("art2_paintbrush"), H("shoppingbag3_gift_bag"), H("electronics3_camera"),
        H("hobbies3_hobby_trunk"), H("garden3_potted_tulip"), H("gem_level_2")],
}

# Cloud rectangles (bounds included): milestone k -> its own group and, for k <= 4, a further group.
CLOUDS = {
    1: {"group": (3, 6, 4, 4), "further": (0, 2, 4, 4)},
    2: {"group": (3, 6, 5, 5), "further": (0, 2, 5, 5)},
    3: {"group": (3, 6, 6, 6), "further": (0, 2, 6, 6)},
    4: {"group": (3, 6, 7, 7), "further": (0, 2, 7, 7)},
    5: {"group": (0, 3, 8, 8)},
    6: {"group": (4, 6, 8, 8)},
}


def init_table():
    rows = []
    for i in range(9):
        y = 8 - i
        rows.append({"row_id": y, "columns": [dict(column=x, **c) for x, c in enumerate(BOARD_BY_Y[y])]})
    return {"rows": rows}


def rect_json(r):
    return {"minX": r[0], "maxX": r[1], "minY": r[2], "maxY": r[3]}


def clouds_json():
    groups = []
    for k, g in CLOUDS.items():
        entry = {"milestone": k, "level": MILESTONES[k - 1], "group": rect_json(g["group"])}
        if "further" in g:
            entry["further_group"] = rect_json(g["further"])
        groups.append(entry)
    return {"milestones": groups}


def shop_items():
    rows = []
    for key, suffix, name, price, gems in GEM_PACKS:
        rows.append({"type": "iap", "element_id": f"gem_level_{min(1 + key, 4)}", "price": price, "name": name,
                     "gem_income": gems, "energy_income": 0, "android_sku": f"com.android.gems.{suffix}",
                     "ios_sku": f"com.ios.gems.{suffix}", "isNonConsumable": False, "key": key})
    rows.append({"type": "gems", "element_id": "energy_level_5", "price": 10, "name": "Energy Refill",
                 "gem_income": 0, "energy_income": 100, "android_sku": "gems", "ios_sku": "gems",
                 "isNonConsumable": False, "key": 6})
    rows.append({"type": "gold", "element_id": "energy_box", "price": ENERGY_CHEST_PRICE, "name": "Energy Chest",
                 "gem_income": 0, "energy_income": 0, "android_sku": "gold", "ios_sku": "gold",
                 "isNonConsumable": False, "key": 7})
    rows.append({"type": "free", "element_id": "piggy_bank_1", "price": 0, "name": "Piggy Bank",
                 "gem_income": 0, "energy_income": 0, "android_sku": "free", "ios_sku": "free",
                 "isNonConsumable": False, "key": 8})
    return {"shop_items": rows}


def title_data():
    return {
        "init_table": init_table(),
        "level_progress": {"player_levels": [{"level": lv, "exp_req": EXP_REQ[lv]} for lv in range(1, MAX_LEVEL)]},
        "level_milestones": {"level_milestones": MILESTONES},
        "mystery_box_levels": {"mystery_box_levels": [mystery_level_row(lv) for lv in range(1, MAX_LEVEL + 1)]},
        "shop_items": shop_items(),
        "bubble_probability": {"bubble_probability": [{"item_level": lv, "probability": p}
                                                      for lv, p in BUBBLE.items()]},
    }


# --------------------------------------------------------------------------------------------- story
def build_story():
    items = []
    tasks, days, stories, dialogs = [], [], [], []
    n = 0
    for d, chains in enumerate(DAYS, 1):
        initial, count = [], 0
        for chain in chains:
            ids = [f"Task{n + i + 1}" for i in range(len(chain))]
            initial.append(ids[0])
            for i, order in enumerate(chain):
                n += 1
                count += 1
                tid = ids[i]
                story_id = f"Story{n}"
                dialog_ids = []
                for j, (speaker, emotion, text) in enumerate(order["lines"], 1):
                    did = f"T{n}L{j}"
                    dialog_ids.append(did)
                    dialogs.append({"id": did, "text": text, "character": CHARACTERS[speaker], "emotion": emotion,
                                    "isThought": 0, "isLeft": speaker == "Emily"})
                stories.append({"id": story_id, "dialogIds": dialog_ids})
                task = {
                    "id": tid,
                    "character": CHARACTERS[order["char"]],
                    "requirements": [{"elementKey": KEY[f], "level": lv, "quantity": q} for f, lv, q in order["req"]],
                    "rewards": [{"elementKey": KEY[f], "rewardLevel": lv, "amount": a} for f, lv, a in order["rew"]],
                    "storyIds": [story_id],
                    "nextTasksIds": [ids[i + 1]] if i + 1 < len(ids) else [],
                }
                for kind in ("crate", "piggy", "energy"):
                    extra = order["extra"]
                    if extra and extra[0] == kind:
                        task[f"{kind}Reward"] = {"itemId": extra[1], "linkedTable": extra[2]}
                task["story_type"] = order["bg"]
                tasks.append(task)
        days.append({"id": str(d), "initialDayTasks": initial, "requiredToComplete": count})
    for t in tasks:
        items.append({"id": t["id"], "class": "Task", "custom_data": t})
    for d in days:
        items.append({"id": f"Day{d['id']}", "class": "Day", "custom_data": d})
    for s in stories:
        items.append({"id": s["id"], "class": "Story", "custom_data": s})
    for dl in dialogs:
        items.append({"id": dl["id"], "class": "Dialog", "custom_data": dl})
    return {"items": items}, tasks, days


# --------------------------------------------------------------------------------------------- checks
def check(items, tables, story_tasks, story_days, titles):
    errors = []
    by_id = {it["id"]: it for it in items}
    assert len(by_id) == len(items), "duplicate item ids"
    counts = {}
    for it in items:
        counts[it["class"]] = counts.get(it["class"], 0) + 1
        assert it["class"] in KEY, it["class"]
    for cls, c in counts.items():
        if c > 12:
            errors.append(f"{cls} has {c} levels")
    # one entry per (family, level), levels 1..max without gaps
    seen = {}
    for it in items:
        seen.setdefault(it["class"], []).append(int(it["custom_data"]["tier"]))
    for cls, tiers in seen.items():
        if sorted(tiers) != list(range(1, len(tiers) + 1)):
            errors.append(f"{cls} tiers {tiers}")
    owner = {}
    for it in items:
        for t in it["custom_data"].get("linked_tables", []):
            if t in owner:
                errors.append(f"table {t} linked by {owner[t]} and {it['id']}")
            owner[t] = it["id"]
            if t not in tables:
                errors.append(f"{it['id']} links missing table {t}")
    for t, rows in tables.items():
        if t not in owner:
            errors.append(f"table {t} has no owner")
        if len({r["item_id"] for r in rows}) != len(rows):
            errors.append(f"table {t} repeats an item id")
        for r in rows:
            if r["item_id"] not in by_id:
                errors.append(f"table {t}: unknown item {r['item_id']}")
        shown = not t.startswith("explevel_")
        if shown and len(rows) > 5:
            errors.append(f"table {t} has {len(rows)} entries")
    # crate tables of one crate hold the same number of items
    for lv in range(1, 4):
        totals = {sum(r["weight"] for r in tables[f"crate_{lv}_{th}"]) for th in CRATE_THEMES}
        if len(totals) != 1:
            errors.append(f"crate_{lv} tables differ in size: {totals}")
    for fixed in ("cafe1_croissant", "level_reward", "energy_box", "piggy_bank_1", "crate_tool"):
        if fixed not in by_id:
            errors.append(f"missing {fixed}")
    for lv in range(1, 7):
        if f"gold_level_{lv}" not in by_id:
            errors.append(f"missing gold_level_{lv}")
    # stories
    dialogs_by_story = {}
    task_ids = {t["id"] for t in story_tasks}
    for t in story_tasks:
        if not re.search(r"\d", t["id"]):
            errors.append(f"{t['id']} has no digit")
        slots = sum(1 if r["elementKey"] == KEY["Gold"] else max(r["quantity"], 1) for r in t["requirements"])
        if slots > 6:
            errors.append(f"{t['id']} needs {slots} slots")
        if len(t["rewards"]) > 2:
            errors.append(f"{t['id']} has {len(t['rewards'])} rewards")
        if sum(1 for k in ("crateReward", "piggyReward", "energyReward") if k in t) > 1:
            errors.append(f"{t['id']} has more than one extra reward")
        if t["story_type"] not in BACKDROPS:
            errors.append(f"{t['id']} backdrop {t['story_type']}")
        for r in t["requirements"]:
            fam = ELEMENT_KEYS[r["elementKey"]]
            if fam != "Gold" and (fam not in CHAINS or r["level"] > len(CHAINS[fam])):
                errors.append(f"{t['id']} asks for {fam} {r['level']}")
        for r in t["rewards"]:
            fam = ELEMENT_KEYS[r["elementKey"]]
            if fam == "Gold" and f"gold_level_{r['rewardLevel']}" not in by_id:
                errors.append(f"{t['id']} gold reward level {r['rewardLevel']}")
            if fam not in ("Gem", "Exps", "Gold") and not any(
                    it["class"] == fam and it["custom_data"]["tier"] == str(r["rewardLevel"]) for it in items):
                errors.append(f"{t['id']} reward {fam} {r['rewardLevel']} not in catalogue")
        for k in ("crateReward", "piggyReward", "energyReward"):
            if k in t:
                cr = t[k]
                it = by_id.get(cr["itemId"])
                if not it or cr["linkedTable"] not in it["custom_data"].get("linked_tables", []):
                    errors.append(f"{t['id']} {k} {cr}")
        for n in t["nextTasksIds"]:
            if n not in task_ids:
                errors.append(f"{t['id']} next {n} missing")
    for d in story_days:
        chars = [next(t for t in story_tasks if t["id"] == i)["character"] for i in d["initialDayTasks"]]
        if len(chars) > 5 or len(set(chars)) != len(chars):
            errors.append(f"day {d['id']} characters {chars}")
    if story_days[0] != {"id": "1", "initialDayTasks": ["Task1"], "requiredToComplete": 5}:
        errors.append(f"day 1 is {story_days[0]}")
    if len(titles["level_milestones"]["level_milestones"]) < 6:
        errors.append("fewer than six milestones")
    # every cloud cell holds a hidden item (so nothing is ever placed under a cloud)
    for k, g in CLOUDS.items():
        for r in [g["group"]] + ([g["further"]] if "further" in g else []):
            for x in range(r[0], r[1] + 1):
                for y in range(r[2], r[3] + 1):
                    c = BOARD_BY_Y[y][x]
                    if not c["item_id"] or not c["is_box"]:
                        errors.append(f"cloud cell ({x},{y}) is not a hidden item")
    for y, row in BOARD_BY_Y.items():
        assert len(row) == 7, y
        for c in row:
            if c["item_id"] and c["item_id"] not in by_id:
                errors.append(f"board item {c['item_id']} unknown")
    return errors


def tutorial_steps():
    import tutorial
    items, _ = build()
    catalogue = {it["id"]: it for it in items}
    first_day = DAYS[0][0]
    return tutorial.walkthrough(BOARD_BY_Y, catalogue, first_day[0]["req"], first_day[1]["req"])[0]


# --------------------------------------------------------------------------------------------- output
def dump(obj):
    return json.dumps(obj, indent=2, ensure_ascii=False) + "\n"


def outputs():
    items, tables = build()
    story, tasks, days = build_story()
    titles = title_data()
    errors = check(items, tables, tasks, days, titles)
    try:
        tutorial_steps()
    except AssertionError as failure:
        errors.append(f"tutorial: {failure}")
    if errors:
        raise SystemExit("content errors:\n  " + "\n  ".join(errors))
    files = {
        "catalog/1.json": dump({"items": items}),
        "catalog/1_tasks.json": dump(story),
        "random_tables.json": dump({"tables": tables}),
        "title_data/clouds.json": dump(clouds_json()),
    }
    for key, value in titles.items():
        files[f"title_data/{key}.json"] = dump(value)
    return files, items, tables, tasks, days


def main():
    files = outputs()[0]
    if "--check" in sys.argv:
        bad = []
        for rel, text in files.items():
            path = os.path.join(CONTENT, rel)
            if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
                bad.append(rel)
        if bad:
            raise SystemExit("out of date: " + ", ".join(bad))
        print("content is up to date")
        return
    if "--report" in sys.argv:
        import report
        report.main(*outputs()[1:])
        print()
        print("\n".join(tutorial_steps()))
        return
    for rel, text in files.items():
        path = os.path.join(CONTENT, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    print(f"wrote {len(files)} files")


if __name__ == "__main__":
    main()
