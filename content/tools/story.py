"""The twelve days of Plumbelle: orders, their rewards and their dialogs.

Read by generate.py, which turns it into content/catalog/1_tasks.json.

Each day lists its chains; a chain is one character's orders for that day, handed in one after the other.
The first order of a chain (from day 2 on) is accepted by the player and plays its whole dialog; the
follow-up orders are introduced by the two-line next-order popup, so they carry exactly two lines, the
character first and Emily second.

Order fields:
  req     list of (family, level, quantity); a "Gold" requirement asks for `quantity` gold
  rew     list of (family, level, amount): Exps/Gem pay `amount`; Gold queues gold_level_<level>;
          any other family queues `amount` items of that family and level
  extra   optional ("crate"|"piggy"|"energy", item id, table id)
  bg      the dialog backdrop (story_type)
  lines   list of (speaker, emotion, text); Emily always stands on the left
"""

V, J, M, G, D, E = "Valery", "Jessica", "Marcus", "GrandmaMargie", "Dave", "Emily"

PIGGY = ("piggy", "piggy_bank_1", "piggy_bank")
ENERGY_CHEST = ("energy", "energy_box", "energy_explevel_5")


def crate(level, theme):
    return ("crate", f"crate_{level}", f"crate_{level}_{theme}")


def O(char, req, rew, bg, lines, extra=None):
    return {"char": char, "req": req, "rew": rew, "bg": bg, "lines": lines, "extra": extra}


DAYS = [
    # ------------------------------------------------------------------ day 1: arrival at the bakery
    [
        [  # Valery
            O(V, [("Cafe", 2, 1)], [("Exps", 1, 5), ("Gem", 1, 10)], "bakery", [
                (V, 1, "Emily! Look at you, all grown up, with a suitcase bigger than my oven. Welcome to Plumbelle, sweetheart!"),
                (E, 0, "Hi, Aunt Valery! The bus driver said the bakery is \"the building that smells like butter\". He was right."),
                (V, 0, "The old oven has been asleep for years. Put the whisks and the mixers together and we'll wake her up."),
                (E, 0, "Whisks, mixers, oven. Then croissants. How hard can it be?"),
                (V, 1, "Famous last words, dear. Two croissants make a cinnamon roll in this town. Don't ask, it's Plumbelle."),
            ]),
            O(V, [("Cafe", 3, 1)], [("Exps", 1, 6), ("Gold", 2, 1)], "bakery", [
                (V, 0, "Old Mr. Fennick wants his blueberry muffin. Same muffin, every morning, for thirty years."),
                (E, 1, "Thirty years of the same muffin? That's not a habit, that's a marriage."),
            ]),
            O(V, [("Cafe", 4, 1)], [("Exps", 1, 8), ("ToolBox", 4, 1)], "bakery", [
                (V, 0, "A cupcake for the window! And take Marcus's tool chest from the back room. He owes me ten years of donuts."),
                (E, 0, "One cupcake, one tool chest. This bakery has everything."),
            ]),
            O(V, [("Cafe", 3, 2)], [("Exps", 1, 10), ("Energy", 3, 1)], "bakery", [
                (V, 1, "Word is out! The knitting club wants two muffins. They knit, they gossip, they eat. Mostly they gossip."),
                (E, 0, "Two muffins coming up, with a side of gossip."),
            ]),
            O(V, [("Cafe", 5, 1)], [("Exps", 1, 12), ("Gem", 1, 5)], "bakery", [
                (V, 0, "Emily... the Blossom Fair is back, in twelve days, and they asked US to cater it. A box of donuts for the committee!"),
                (E, 1, "Twelve days? That's... totally fine. Totally. Donuts first, panic later."),
            ]),
        ],
    ],
    # ------------------------------------------------------------------ day 2: the sign and the café corner
    [
        [  # Marcus
            O(M, [("Tool", 3, 1), ("Cleaning", 2, 1)], [("Exps", 1, 10), ("Gem", 1, 5)], "outside", [
                (M, 0, "Morning! You must be the famous niece. I'm Marcus. I fix things. Mostly with duct tape."),
                (E, 0, "Nice to meet you! Aunt Valery says you fixed her door last week."),
                (M, 1, "And the week before. And the week before that. That door loves me. Or it's the donuts."),
                (E, 1, "It's definitely the donuts."),
                (M, 0, "The bakery sign says \"VAL RY'S BAK RY\". The storm took both E's. Bring me a hammer and some soap."),
            ]),
            O(M, [("Tool", 4, 1)], [("Exps", 1, 12), ("Supermarket", 4, 1)], "outside", [
                (M, 0, "Found the E's! One in Grandma Margie's roses, one under her cat, Sir Pickles. He didn't want to give it back. I need a wrench."),
                (E, 1, "A cat that steals letters. I'm not asking. I'm never asking."),
            ]),
            O(M, [("Cleaning", 4, 1), ("Tool", 2, 1)], [("Exps", 1, 14), ("Gold", 3, 1)], "outside", [
                (M, 0, "Sign's up! Now it needs a scrub, and a screwdriver for the wobbly R. Forty years of pigeons, Emily. Forty years."),
                (E, 0, "I'll bring the scrub brush. And a clothespin for my nose."),
            ]),
        ],
        [  # Valery
            O(V, [("Cafe", 4, 1), ("Cafe", 3, 1)], [("Exps", 1, 10), ("Gem", 1, 5)], "cafe", [
                (V, 1, "Emily, I've had an idea. A terrible, wonderful idea."),
                (E, 0, "Those are my favourite kind."),
                (V, 0, "We open the café corner again! Coffee, cupcakes, muffins. We win the town back before the fair."),
                (E, 0, "Then let's start with a cupcake and a muffin in the window. Baby steps."),
            ]),
            O(V, [("Cafe", 5, 1), ("Cafe", 2, 2)], [("Exps", 1, 14), ("FoodCrate", 1, 1)], "cafe", [
                (V, 0, "Our first café customer is Marcus. He has \"just happened to walk by\" four times today."),
                (E, 1, "Then let's give him donuts and rolls, so he can walk by with his mouth full."),
            ]),
        ],
    ],
    # ------------------------------------------------------------------ day 3: Grandma Margie and the pie
    [
        [  # Grandma Margie
            O(G, [("Fruits", 3, 1), ("Groceries", 2, 1)], [("Exps", 1, 12), ("Gem", 1, 5)], "garden", [
                (G, 0, "So you're Valery's niece. You have her nose. Unfortunate, but you'll manage."),
                (E, 1, "Um... thank you, Grandma Margie?"),
                (G, 0, "Everyone calls me Grandma. Even the mayor. Even my doctor. Now: I'm baking my famous pie for the fair."),
                (E, 0, "The pie that beat Aunt Valery three years in a row?"),
                (G, 1, "Four. But who's counting? I am. Four. Fetch me an apple and a bottle of fresh milk."),
            ]),
            O(G, [("Fruits", 4, 1), ("Groceries", 3, 1)], [("Exps", 1, 14), ("ShoppingBag", 4, 1)], "garden", [
                (G, 0, "Sir Pickles ate my practice pie. All of it. He is a cat of great appetite and no shame. More fruit, please."),
                (E, 0, "A pear and some cheese, coming up. And maybe a lock for the pantry."),
            ]),
            O(G, [("Groceries", 4, 1), ("Fruits", 2, 2)], [("Exps", 1, 16), ("Gold", 3, 1)], "garden", [
                (G, 1, "The pie is perfect. Now a jar of honey for the glaze and two strawberries on top. Don't tell Valery. Ever."),
                (E, 0, "My lips are sealed. Mostly with honey."),
            ]),
        ],
        [  # Marcus
            O(M, [("Tool", 4, 1), ("Cleaning", 3, 1)], [("Exps", 1, 12), ("Gem", 1, 5)], "park", [
                (M, 0, "Emily! Have you seen the bandstand in the park? The fair music always played there."),
                (E, 0, "The one with the roof that's... mostly sky?"),
                (M, 1, "That's the one. I'll patch it. Bring me a wrench and a spray bottle, and stand back."),
                (E, 0, "Why stand back?"),
                (M, 0, "Professional habit."),
            ]),
            O(M, [("Tool", 5, 1)], [("Exps", 1, 16), ("Energy", 3, 1)], "park", [
                (M, 0, "The roof is up! Well, up-ish. A paint roller will make it look intentional."),
                (E, 1, "Intentional is the best look for a roof."),
            ]),
        ],
        [  # Valery
            O(V, [("Cafe", 5, 1), ("Fruits", 2, 1)], [("Exps", 1, 14), ("Gem", 1, 5)], "bakery", [
                (V, 1, "She's baking a PIE? For the fair? Margie is baking a pie AGAIN?"),
                (E, 0, "I can neither confirm nor deny anything about honey."),
                (V, 0, "Fine. FINE. Then I'm baking a fruit tart so good the judges will weep."),
                (E, 0, "Step one: donuts for strength. Step two: strawberries. Step three: weeping judges."),
            ], extra=crate(1, "bakery")),
        ],
    ],
    # ------------------------------------------------------------------ day 4: Jessica and her clipboard
    [
        [  # Jessica
            O(J, [("Clothes", 3, 1), ("Accessories", 2, 1)], [("Exps", 1, 14), ("Gem", 1, 6)], "clothes", [
                (J, 0, "Hi! Jessica. Boutique owner, fair committee chair, and the only person in town with a label maker."),
                (E, 0, "Hi! I'm Emily. I've heard about the clipboard."),
                (J, 1, "Everyone has heard about the clipboard. It's colour-coded. Blue is for panic."),
                (E, 1, "How much of it is blue?"),
                (J, 0, "Don't look. Just bring me a scarf and a hair clip for the poster photo. Please."),
            ]),
            O(J, [("Clothes", 4, 1), ("Accessories", 3, 1)], [("Exps", 1, 16), ("Electricity", 4, 1)], "clothes", [
                (J, 0, "The photographer wants \"cosy but festive\". I need a sweater and sunglasses. Don't ask how that's cosy."),
                (E, 0, "Festive sunglasses. Cosy sweater. I'll make it work."),
            ]),
            O(J, [("Gold", 5, 50), ("Accessories", 4, 1)], [("Exps", 1, 16), ("Gold", 4, 1)], "clothes", [
                (J, 0, "Bad news: the fair permit costs 50 gold. Good news: I found a lucky bracelet. Can you help with both?"),
                (E, 0, "I'll empty the tip jar. Aunt Valery will never know. She will absolutely know."),
            ]),
        ],
        [  # Grandma Margie
            O(G, [("Groceries", 4, 1), ("Fruits", 3, 2)], [("Exps", 1, 14), ("Gem", 1, 5)], "garden", [
                (G, 0, "The fair needs a jam stall, and I have two hundred empty jars. Don't ask why. I was young once."),
                (E, 0, "Young people collect jars?"),
                (G, 1, "Young people collect mistakes, dear. Jars came later. Bring me honey and apples."),
            ]),
            O(G, [("Fruits", 5, 1)], [("Exps", 1, 16), ("FoodCrate", 1, 1)], "garden", [
                (G, 0, "Pineapple jam. It's new. It's bold. Valery will say it's ridiculous, which is how I know it's good."),
                (E, 1, "Pineapple jam. I'll get you the biggest pineapple in the valley."),
            ]),
        ],
        [  # Marcus
            O(M, [("Tool", 5, 1), ("Cleaning", 4, 1)], [("Exps", 1, 16), ("Gem", 1, 5)], "tools", [
                (M, 1, "Jessica's boutique door is stuck again. She's been climbing in through the window since Tuesday."),
                (E, 0, "Since Tuesday? Why didn't she call you?"),
                (M, 0, "She did. She booked me with the clipboard. For next month. I'm going now anyway."),
                (E, 0, "A rebel with a paint roller. I'll bring the scrub brush."),
            ], extra=crate(1, "tools")),
        ],
    ],
    # ------------------------------------------------------------------ day 5: Radio Plumbelle
    [
        [  # Dave
            O(D, [("Electronics", 3, 1), ("Lights", 2, 1)], [("Exps", 1, 16), ("Gem", 1, 6)], "electronics", [
                (D, 1, "Gooood morning, Plumbelle! This is Dave on Radio Plumbelle, the voice of the valley!"),
                (E, 0, "Dave, I'm standing right next to you. And the microphone isn't plugged in."),
                (D, 0, "Oh. Well, that explains the silence. Twelve listeners, and nine of them are my mum."),
                (E, 1, "Nine? Does your mum have several radios?"),
                (D, 0, "She likes it loud in every room. Get me a camera and a lantern, I want to announce the fair properly."),
            ]),
            O(D, [("Electronics", 4, 1)], [("Exps", 1, 18), ("Hobbies", 4, 1)], "electronics", [
                (D, 0, "My laptop died while I was editing the fair jingle. Tragic. It had three whole notes."),
                (E, 0, "I'll find you a laptop. Please don't make the jingle longer."),
            ]),
            O(D, [("Lights", 3, 1), ("Electronics", 2, 2)], [("Exps", 1, 18), ("Gold", 4, 1)], "electronics", [
                (D, 1, "We're live tonight from the town square! I need string lights and two radios for the speakers."),
                (E, 0, "Live from the square. Twelve listeners won't know what hit them."),
            ]),
        ],
        [  # Jessica
            O(J, [("Clothes", 4, 1), ("Clothes", 3, 1)], [("Exps", 1, 16), ("Gem", 1, 5)], "clothes", [
                (J, 0, "Committee meeting in one hour and everyone is wearing the same grey coat. Emily, it's a fashion emergency."),
                (E, 0, "A fashion emergency. Is that in the blue part of the clipboard?"),
                (J, 1, "It has its own page. A sweater and a scarf, please, before somebody wears beige."),
            ]),
            O(J, [("Accessories", 4, 2)], [("Exps", 1, 18), ("Energy", 3, 1)], "clothes", [
                (J, 0, "The meeting went great. Two bracelets for the volunteers of the week, they earned them."),
                (E, 1, "Volunteers of the week? We've only had one week."),
            ]),
        ],
        [  # Valery
            O(V, [("Cafe", 6, 1), ("Groceries", 3, 1)], [("Exps", 1, 16), ("Gem", 1, 6)], "cafe", [
                (V, 0, "The volunteers are coming for a coffee morning. All of them. Do you know how much a volunteer eats?"),
                (E, 0, "More than a cat called Sir Pickles?"),
                (V, 1, "Nobody eats more than Sir Pickles. But close. A fruit tart and some cheese for the table, dear."),
            ], extra=PIGGY),
        ],
    ],
    # ------------------------------------------------------------------ day 6: blossoms and a drone
    [
        [  # Grandma Margie
            O(G, [("Garden", 3, 1), ("Garden", 2, 1)], [("Exps", 1, 16), ("Gem", 1, 6)], "garden", [
                (G, 0, "The Blossom Fair needs blossoms, dear. That is the whole point. It's in the name."),
                (E, 0, "I was wondering about that."),
                (G, 1, "My garden will dress the square. Tulips, roses, and an arch. Start me off with a tulip and a seedling."),
                (E, 0, "A tulip and a seedling. And I'll keep Sir Pickles out of the flowerbeds."),
                (G, 0, "Nobody keeps Sir Pickles out of anything. But I admire the optimism."),
            ]),
            O(G, [("Garden", 4, 1), ("Art", 2, 1)], [("Exps", 1, 18), ("Satellite", 1, 1)], "garden", [
                (G, 0, "Something fell out of the sky onto my roses. It beeps, and it has Dave's name on it. A new rose bush and a brush for the labels, please."),
                (E, 1, "That's Dave's drone. I'll bring the roses. And an apology."),
            ]),
        ],
        [  # Dave
            O(D, [("Electronics", 4, 1), ("Sports", 2, 1)], [("Exps", 1, 16), ("Gem", 1, 6)], "park", [
                (D, 0, "Emily, have you met Dronathan? My drone. He's going to film the fair from the sky!"),
                (E, 0, "I've met him. Grandma Margie has met him too. In her roses."),
                (D, 1, "Ah. That's why he's been quiet. I need a new laptop to fix his map. And a tennis ball, for reasons."),
                (E, 0, "What reasons?"),
                (D, 0, "The soccer kids want to throw it at him. It's training. For all of them."),
            ]),
            O(D, [("Lights", 3, 1), ("Electronics", 3, 1)], [("Exps", 1, 18), ("ToolCrate", 1, 1)], "park", [
                (D, 0, "Dronathan is flying again! He needs lights so he stops hitting the bandstand. And a camera, to see where he's going."),
                (E, 1, "String lights for a drone. Plumbelle never stops surprising me."),
            ]),
        ],
        [  # Marcus
            O(M, [("Tool", 5, 1), ("Gold", 5, 80)], [("Exps", 1, 16), ("Gem", 1, 5)], "tools", [
                (M, 0, "Margie wants flower planters all round the square. Twenty of them. By Friday."),
                (E, 0, "Twenty? Can you build twenty planters by Friday?"),
                (M, 1, "I can build anything by Friday. The wood costs 80 gold, though, and a paint roller is a must."),
            ]),
            O(M, [("Cleaning", 5, 1), ("Tool", 4, 1)], [("Exps", 1, 18), ("Gold", 4, 1)], "tools", [
                (M, 0, "Planters done! Now the sawdust. Hand me a bucket and a wrench before Jessica sees the mess."),
                (E, 0, "Too late. She's already writing something on the clipboard."),
            ]),
        ],
    ],
    # ------------------------------------------------------------------ day 7: dress rehearsal
    [
        [  # Jessica
            O(J, [("Clothes", 5, 1), ("Accessories", 4, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "clothes", [
                (J, 1, "Emily! The fashion parade! It's the highlight of the fair and I have exactly zero dresses."),
                (E, 0, "Zero? You own a boutique."),
                (J, 0, "Zero PARADE dresses. There's a difference. Nobody parades in a shop dress."),
                (E, 0, "Obviously. Everyone knows that. So... a summer dress?"),
                (J, 0, "A summer dress and a bracelet. You're learning fast. I'm almost proud."),
            ]),
            O(J, [("Clothes", 4, 2)], [("Exps", 1, 20), ("YellowMysteryBox", 1, 1)], "clothes", [
                (J, 0, "The closing number has twins! They need matching sweaters. Two of them, obviously."),
                (E, 1, "Matching twins in matching sweaters. Bold choice, Jessica."),
            ]),
        ],
        [  # Valery
            O(V, [("Cafe", 5, 1), ("Cafe", 4, 2)], [("Exps", 1, 18), ("Gem", 1, 6)], "bakery", [
                (V, 0, "Jessica's dress rehearsal is tonight, and models get hungry. Very hungry. Dangerously hungry."),
                (E, 0, "Dangerously?"),
                (V, 1, "Last year one of them ate a decoration. It was a paper flower. Donuts and two cupcakes, quickly."),
            ]),
            O(V, [("Cafe", 6, 1)], [("Exps", 1, 20), ("Gold", 4, 1)], "bakery", [
                (V, 0, "A fruit tart for Jessica. She's been running on coffee and clipboard ink for three days."),
                (E, 0, "Fruit tart therapy. The best kind."),
            ]),
        ],
        [  # Dave
            O(D, [("Lights", 3, 2), ("Electronics", 3, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "outside", [
                (D, 0, "The parade runway needs lights. Lots of lights. I want it visible from space."),
                (E, 0, "From space, Dave?"),
                (D, 1, "Or from Grandma Margie's porch. For most people in town that's the same thing. Two string lights and a camera!"),
            ]),
            O(D, [("Electronics", 5, 1)], [("Exps", 1, 22), ("Energy", 4, 1)], "outside", [
                (D, 0, "One festival speaker and the whole valley will hear the parade. Maybe the next valley too."),
                (E, 1, "The next valley didn't ask for this, Dave."),
            ]),
        ],
    ],
    # ------------------------------------------------------------------ day 8: the storm
    [
        [  # Marcus
            O(M, [("Tool", 5, 2), ("Cleaning", 3, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "outside", [
                (M, 0, "Did you hear that storm last night? Half the planters are scratched and the bandstand roof is in the pond."),
                (E, 0, "Oh no. All that work!"),
                (M, 1, "Don't worry. Storms break things, I fix things. It's a long relationship. Two paint rollers and a spray bottle!"),
                (E, 0, "You're taking this very well."),
                (M, 0, "I've got duct tape. Duct tape is emotional support."),
            ]),
            O(M, [("Cleaning", 5, 1), ("Tool", 3, 1)], [("Exps", 1, 20), ("Gold", 4, 1)], "outside", [
                (M, 0, "The roof is out of the pond. The ducks are not happy. Bring me a bucket and a hammer."),
                (E, 1, "Sorry, ducks. It's for the fair."),
            ]),
        ],
        [  # Grandma Margie
            O(G, [("Garden", 4, 1), ("Garden", 3, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "garden", [
                (G, 0, "My seedlings! The storm flattened half of them. Sir Pickles slept through the whole thing."),
                (E, 0, "Is the garden going to be all right?"),
                (G, 1, "I've survived sixty winters and three husbands, dear. A little rain won't beat me. A rose bush and a tulip."),
            ]),
            O(G, [("Garden", 5, 1)], [("Exps", 1, 22), ("Hobbies", 4, 1)], "garden", [
                (G, 0, "A flower planter, right at the gate, so the whole town knows this garden is still standing."),
                (E, 1, "Standing and blooming. Just like you, Grandma."),
            ]),
        ],
        [  # Jessica
            O(J, [("Clothes", 5, 1), ("Clothes", 4, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "clothes", [
                (J, 0, "The rain got into the boutique. Three dresses are soaked and my clipboard is... it's wet, Emily. Wet."),
                (E, 0, "The clipboard! Is it okay?"),
                (J, 1, "The blue pages ran into the green pages. Now everything is teal. I don't even know what teal means."),
                (E, 0, "Teal means we fix it. A summer dress and a sweater, then we dry the clipboard."),
            ]),
            O(J, [("Accessories", 5, 1), ("Accessories", 3, 1)], [("Exps", 1, 20), ("Gold", 4, 1)], "clothes", [
                (J, 0, "Thanks to you I'm calm again. Mostly. A wristwatch, so I stop being late to my own panic."),
                (E, 0, "And sunglasses, so nobody sees the panic."),
            ]),
        ],
        [  # Dave
            O(D, [("Electronics", 4, 1), ("Lights", 2, 2)], [("Exps", 1, 20), ("Gem", 1, 8)], "electronics", [
                (D, 1, "Radio Plumbelle stayed on air through the whole storm! All twelve listeners stayed safe!"),
                (E, 0, "That's actually wonderful, Dave."),
                (D, 0, "Mum says it was the best show I've ever done. Also the only show she could hear over the thunder."),
                (E, 1, "A laptop and two lanterns, so the next storm show has light."),
            ], extra=ENERGY_CHEST),
        ],
    ],
    # ------------------------------------------------------------------ day 9: the stage and the big match
    [
        [  # Dave
            O(D, [("Sports", 3, 1), ("Sports", 2, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "park", [
                (D, 0, "I coach the Plumbelle Pickles, the under-nines soccer team. They're playing at the fair!"),
                (E, 0, "The Pickles? Named after the cat?"),
                (D, 1, "The kids voted. The cat won by a landslide, and he wasn't even running. A soccer ball and a tennis ball for practice!"),
            ]),
            O(D, [("Sports", 3, 1), ("Gold", 5, 100)], [("Exps", 1, 22), ("Satellite", 2, 1)], "park", [
                (D, 0, "The Pickles need a match ball for the big day, and their new shirts cost 100 gold."),
                (E, 1, "A soccer match at a flower fair. I love this town."),
            ]),
        ],
        [  # Valery
            O(V, [("Cafe", 6, 1), ("Fruits", 4, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "cafe", [
                (V, 0, "The caterer's test run is today. Jessica is coming to taste everything. With the clipboard."),
                (E, 0, "Is the clipboard dry?"),
                (V, 1, "It's dry and it's hungry. A fruit tart and a fresh pear for the tasting plate, please."),
            ]),
            O(V, [("Cafe", 5, 2)], [("Exps", 1, 22), ("Gold", 5, 1)], "cafe", [
                (V, 0, "She gave us a gold star! A real sticker, Emily! Two boxes of donuts to celebrate."),
                (E, 1, "A gold star from Jessica. Frame it. Frame it right now."),
            ]),
        ],
        [  # Marcus
            O(M, [("Tool", 5, 1), ("Cleaning", 4, 1)], [("Exps", 1, 18), ("Gem", 1, 6)], "park", [
                (M, 0, "Time to build the main stage. It's going to be the best stage this town has ever seen."),
                (E, 0, "How many stages has the town seen?"),
                (M, 1, "Counting this one? One. So the bar is low, and I'm going to jump it. A paint roller and a scrub brush."),
            ]),
            O(M, [("Tool", 6, 1)], [("Exps", 1, 24), ("Energy", 4, 1)], "park", [
                (M, 0, "I need a ladder for the stage banner. And maybe to ask Valery something. Later. From up high. I'm braver up there."),
                (E, 1, "Marcus! Are you going to ask Aunt Valery to the fair dance?"),
            ]),
        ],
        [  # Grandma Margie
            O(G, [("Art", 4, 1), ("Art", 3, 1)], [("Exps", 1, 20), ("Gem", 1, 8)], "hobbies", [
                (G, 0, "The big welcome sign for the fair is blank. I used to paint, you know. Before the jam years."),
                (E, 0, "You paint too? Is there anything you don't do?"),
                (G, 1, "I don't lose pie contests, dear. A canvas and a paint palette. Let's make this sign sing."),
            ], extra=crate(2, "hobby")),
        ],
    ],
    # ------------------------------------------------------------------ day 10: the bake-off
    [
        [  # Valery
            O(V, [("Cafe", 6, 1), ("Fruits", 3, 1)], [("Exps", 1, 20), ("Gem", 1, 8)], "bakery", [
                (V, 1, "It's official. The pre-fair bake-off is tomorrow morning. Me. Margie. One cake each. No mercy."),
                (E, 0, "Aunt Valery, it's a friendly contest."),
                (V, 0, "Friendly? She put a photo of her pie on my door. With a ribbon. A RIBBON, Emily."),
                (E, 1, "Okay. No mercy. A fruit tart and an apple to start."),
            ]),
            O(V, [("Cafe", 7, 1)], [("Exps", 1, 24), ("Gold", 5, 1)], "bakery", [
                (V, 0, "Plan B: a chocolate cake. Three layers. Chocolate wins every war, dear."),
                (E, 0, "This is a bake-off, not a war."),
            ]),
            O(V, [("Cafe", 5, 1), ("Groceries", 4, 1)], [("Exps", 1, 24), ("RedMysteryBox", 1, 1)], "bakery", [
                (V, 1, "Margie's oven broke! She's got nothing to bake with. And you know what? That's no way to win."),
                (E, 0, "So we're sharing the kitchen? Donuts and a jar of honey, for both of you."),
            ]),
        ],
        [  # Grandma Margie
            O(G, [("Fruits", 4, 1), ("Groceries", 4, 1)], [("Exps", 1, 20), ("Gem", 1, 8)], "garden", [
                (G, 0, "So Valery thinks chocolate beats fruit. Adorable. I'll need my best pear and the good honey."),
                (E, 0, "You two really love this, don't you?"),
                (G, 1, "We've been best friends for fifty years, dear. Losing to her would be unbearable. Winning is tradition."),
            ]),
            O(G, [("Fruits", 6, 1)], [("Exps", 1, 24), ("Gold", 5, 1)], "garden", [
                (G, 0, "A watermelon. Don't ask. It's a secret technique my mother never taught me."),
                (E, 1, "If she never taught you, how do you know it?"),
            ]),
            O(G, [("Groceries", 5, 1), ("Cafe", 4, 1)], [("Exps", 1, 24), ("GreenMysteryBox", 1, 1)], "bakery", [
                (G, 0, "Valery is letting me use her oven. After all these years. I might cry into the pastry. A grocery bag and a cupcake, we'll bake together."),
                (E, 1, "Together? The great pie war is over?"),
            ]),
        ],
        [  # Jessica
            O(J, [("Accessories", 5, 1), ("Gold", 5, 120)], [("Exps", 1, 24), ("Gem", 1, 10)], "cafe", [
                (J, 0, "I'm the bake-off judge. I have a scorecard, a backup scorecard, and a backup backup scorecard."),
                (E, 0, "That's a lot of scorecards."),
                (J, 1, "The winner gets a golden wristwatch and the 120 gold prize. Can you help me get both ready?"),
                (E, 0, "And if they bake together?"),
                (J, 0, "Then I'll need a new page in the clipboard. For joy. Joy is yellow."),
            ]),
        ],
    ],
    # ------------------------------------------------------------------ day 11: the night before
    [
        [  # Jessica
            O(J, [("Clothes", 6, 1)], [("Exps", 1, 22), ("Gem", 1, 8)], "clothes", [
                (J, 1, "EMILY. The parade gown. It ripped. Right down the back. The night before the fair!"),
                (E, 0, "Breathe, Jessica. In through the nose."),
                (J, 0, "I'm breathing in teal, Emily. Only teal. An evening gown. A whole new evening gown."),
                (E, 0, "One evening gown. We've got this. Together."),
            ]),
            O(J, [("Accessories", 6, 1)], [("Exps", 1, 26), ("PiggyBank", 1, 1)], "clothes", [
                (J, 0, "It's beautiful. I might cry. No, I'm not crying. A necklace to finish the look."),
                (E, 1, "You're crying a little, Jessica."),
            ]),
        ],
        [  # Dave
            O(D, [("Electronics", 5, 1), ("Lights", 3, 1)], [("Exps", 1, 22), ("Gem", 1, 8)], "electronics", [
                (D, 0, "Bad news. The main speaker made a noise like a goose, and then it stopped. Forever."),
                (E, 0, "What does a goose noise mean for a speaker?"),
                (D, 1, "It means goodbye, Emily. I need a new festival speaker and more lights. The whole valley is tuning in!"),
                (E, 0, "The whole valley? Not just twelve listeners?"),
                (D, 0, "Two hundred and twelve! Mum told her friends. Her friends have radios. This is huge!"),
            ]),
            O(D, [("Electronics", 4, 2)], [("Exps", 1, 26), ("Gold", 5, 1)], "electronics", [
                (D, 0, "Two laptops: one for the music, one for Dronathan's live camera. A backup plan for the backup plan!"),
                (E, 1, "You've been spending time with Jessica."),
            ]),
        ],
        [  # Marcus
            O(M, [("Tool", 6, 1), ("Cleaning", 5, 1)], [("Exps", 1, 22), ("Gem", 1, 8)], "tools", [
                (M, 0, "Emily, can I tell you something? I'm going to ask Valery to the fair dance. Tomorrow. Probably. Maybe."),
                (E, 1, "Finally! She'll say yes, Marcus."),
                (M, 1, "You think so? I've fixed her door forty-two times. I counted. That's commitment, right?"),
                (E, 0, "That's the most romantic door story I've ever heard. A ladder and a bucket, let's finish the stage."),
            ]),
            O(M, [("Cleaning", 6, 1), ("Lights", 3, 1)], [("Exps", 1, 26), ("Gold", 5, 1)], "tools", [
                (M, 0, "The square is ready. I need a mop for the stage, and string lights over the dance floor. For reasons."),
                (E, 1, "For very romantic reasons."),
            ]),
        ],
        [  # Grandma Margie
            O(G, [("Garden", 6, 1), ("Art", 4, 1)], [("Exps", 1, 24), ("Gem", 1, 10)], "garden", [
                (G, 0, "Sir Pickles has stolen the golden ribbon scissors. The mayor can't open the fair without them."),
                (E, 0, "Where do you think he took them?"),
                (G, 1, "Wherever he took my spoons, Dave's remote and both E's of the bakery sign. I'll find his den. You build the blossom arch."),
                (E, 0, "A blossom arch and a canvas for the gate. On it."),
            ], extra=crate(3, "hobby")),
        ],
    ],
    # ------------------------------------------------------------------ day 12: the Blossom Fair
    [
        [  # Valery
            O(V, [("Cafe", 5, 1), ("Cafe", 4, 1)], [("Exps", 1, 24), ("Gem", 1, 10)], "outside", [
                (V, 1, "Emily, look! The square, the flowers, the lights! The Blossom Fair is really back!"),
                (E, 1, "It's beautiful, Aunt Valery. The whole town came."),
                (V, 0, "And they're all hungry. Donuts and cupcakes for the bakery stand, quickly!"),
                (E, 0, "Coming up! Margie's pies are already half gone, by the way."),
                (V, 1, "Good. She deserves it. Don't ever tell her I said that."),
            ]),
            O(V, [("Cafe", 8, 1)], [("Exps", 1, 40), ("Gem", 1, 20)], "outside", [
                (V, 0, "One last thing, Emily. A wedding cake. Not for a wedding. For a beginning. Will you stay in Plumbelle?"),
                (E, 1, "I think I was always going to stay. Let's bake the biggest cake this town has ever seen."),
            ]),
        ],
        [  # Jessica
            O(J, [("Clothes", 5, 1), ("Accessories", 5, 1)], [("Exps", 1, 30), ("Gem", 1, 12)], "clothes", [
                (J, 0, "Parade in ten minutes! Everyone's dressed, the music is on, and I've lost my clipboard."),
                (E, 0, "You lost the clipboard? Are you okay?"),
                (J, 1, "I'm... actually fine? I feel lighter. Is this what relaxing feels like?"),
                (E, 1, "Welcome to the fair, Jessica. A summer dress and a wristwatch for the grand finale!"),
            ]),
        ],
        [  # Marcus
            O(M, [("Tool", 5, 1), ("Gold", 5, 150)], [("Exps", 1, 30), ("Gem", 1, 12)], "park", [
                (M, 0, "The stage is holding. The roof is holding. I'm holding my breath."),
                (E, 0, "Did you ask her?"),
                (M, 1, "I did. She said yes. Then she said \"finally\". Then she fixed my collar. I need to sit down."),
                (E, 1, "Sit later, dance first! I'll bring the last paint roller and pay the band their 150 gold."),
            ]),
        ],
        [  # Grandma Margie
            O(G, [("Garden", 5, 1), ("Groceries", 5, 1)], [("Exps", 1, 30), ("Gem", 1, 12)], "garden", [
                (G, 0, "Found his den! Under the bandstand: the scissors, my spoons, Dave's remote and a very surprised family of hedgehogs."),
                (E, 1, "Sir Pickles has been running a museum!"),
                (G, 0, "He has. The committee has made him the official fair mascot. He's already unbearable about it."),
                (E, 0, "A flower planter and a grocery bag of treats for the mascot's throne, then."),
                (G, 1, "Thank you, dear. You've got your aunt's nose, and your own heart. Welcome home."),
            ]),
        ],
        [  # Dave
            O(D, [("Electronics", 4, 1), ("Sports", 5, 1)], [("Exps", 1, 30), ("Gem", 1, 12)], "park", [
                (D, 1, "Radio Plumbelle, live from the Blossom Fair! And the Plumbelle Pickles just won their first match!"),
                (E, 1, "They won? Dave, that's amazing!"),
                (D, 0, "Six to five! The other team scored four own goals. Don't tell the kids. A trophy and a laptop, let's celebrate on air!"),
                (E, 0, "Go Pickles! Say hi to your mum for me."),
                (D, 0, "Mum says hi. And so do two hundred and twelve listeners. Best. Fair. Ever."),
            ]),
        ],
    ],
]
