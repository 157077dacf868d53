"""Replays the guided first play on the initial board with the board's placement rules.

The scripted steps: merges (2,1)->(3,1), (3,1)->(4,1), (4,1)->(3,0), a tap on (3,0), then the merge
(3,1)->(2,0). During the tutorial a merge is allowed when the target item was born in the step's cell, the
merged item keeps the target's cell and the dragged item's birth cell, a merge to a level above 3 drops an
experience item on the nearest empty cell (ring search), and a source tap places "cafe1_croissant" on the
nearest empty cell around the source. `walkthrough` returns the steps as text and raises on any mismatch.
"""

W, H = 7, 9


def ring(start):
    sx, sy = start
    for i in range(1, max(W, H)):
        cells = [(x, sy + i) for x in range(sx - i, sx + i + 1)]
        cells += [(sx + i, y) for y in range(sy + i - 1, sy - i, -1)]
        cells += [(x, sy - i) for x in range(sx + i, sx - i - 1, -1)]
        cells += [(sx - i, y) for y in range(sy - i + 1, sy + i)]
        for x, y in cells:
            if 0 <= x < W and 0 <= y < H:
                yield x, y


class Board:
    def __init__(self, board_by_y, catalogue):
        self.cat = catalogue
        self.grid = {}
        for y, row in board_by_y.items():
            for x, c in enumerate(row):
                if c["item_id"]:
                    status = "hidden" if c["is_box"] else "disabled" if c["is_disabled"] else "enabled"
                    self.grid[(x, y)] = self.make(c["item_id"], status, (x, y))

    def make(self, item_id, status, parent):
        it = self.cat[item_id]
        return {"id": item_id, "family": it["class"], "level": int(it["custom_data"]["tier"]), "status": status,
                "parent": parent, "source": bool(it["custom_data"].get("linked_tables")),
                "consumable": it.get("consumable_usage_count") == 1}

    def entry(self, family, level):
        for iid, it in self.cat.items():
            if it["class"] == family and it["custom_data"]["tier"] == str(level):
                return iid
        return None

    def nearest_empty(self, start):
        return next(c for c in ring(start) if c not in self.grid)

    def merge(self, frm, to, allowed_parent):
        f, t = self.grid[frm], self.grid[to]
        assert t["parent"] == allowed_parent, f"target at {to} was born in {t['parent']}"
        assert (f["family"], f["level"], f["status"]) == (t["family"], t["level"], "enabled"), (f, t)
        del self.grid[frm]
        del self.grid[to]
        new_id = self.entry(t["family"], t["level"] + 1)
        merged = self.make(new_id, "enabled", f["parent"])
        self.grid[to] = merged
        revealed = []
        x, y = to
        for n in [(x - 1, y + 1), (x, y + 1), (x + 1, y + 1), (x - 1, y - 1), (x, y - 1), (x + 1, y - 1),
                  (x - 1, y), (x + 1, y)]:
            if n in self.grid and self.grid[n]["status"] == "hidden":
                self.grid[n]["status"] = "disabled"
                revealed.append((n, self.grid[n]["id"]))
        exp_cell = None
        if merged["level"] > 3 and not merged["consumable"]:
            exp_cell = self.nearest_empty(to)
            self.grid[exp_cell] = self.make("exps_level_1", "enabled", to)
        return merged, revealed, exp_cell

    def tap(self, cell):
        assert self.grid[cell]["source"] and self.grid[cell]["status"] == "enabled"
        target = self.nearest_empty(cell)
        self.grid[target] = self.make("cafe1_croissant", "enabled", cell)
        return target


def walkthrough(board_by_y, catalogue, task1, task2):
    b = Board(board_by_y, catalogue)
    out = []

    def name(cell):
        it = b.grid[cell]
        return f"{it['family']} {it['level']} ({it['id']})"

    def describe_merge(step, frm, to, allowed):
        before = f"{name(frm)} at {frm} onto {name(to)} at {to}"
        merged, revealed, exp_cell = b.merge(frm, to, allowed)
        line = f"step {step}: merge {before} -> {merged['family']} {merged['level']} at {to}"
        if merged["source"]:
            line += " (a source)"
        if revealed:
            line += "; reveals " + ", ".join(f"{i} at {c}" for c, i in revealed)
        if exp_cell:
            line += f"; experience item at {exp_cell}"
        out.append(line)
        return merged, exp_cell

    describe_merge(3, (2, 1), (3, 1), (3, 1))
    describe_merge(4, (3, 1), (4, 1), (4, 1))
    oven, exp_cell = describe_merge(5, (4, 1), (3, 0), (3, 0))
    assert oven["source"], "the item at (3, 0) must be a source after the third merge"
    assert exp_cell == (2, 1), exp_cell
    spawned = b.tap((3, 0))
    assert spawned == (3, 1), f"the tap must place the croissant where step 7 starts, not at {spawned}"
    out.append(f"step 6: tap {name((3, 0))} at (3, 0) -> Cafe 1 (cafe1_croissant) at {spawned}")
    describe_merge(7, (3, 1), (2, 0), (2, 0))

    enabled = [it for it in b.grid.values() if it["status"] == "enabled"]
    for req in task1:
        have = sum(1 for it in enabled if (it["family"], it["level"]) == req[:2])
        assert have >= req[2], f"Task1 needs {req}, the board has {have}"
    out.append("Task1 asks for " + ", ".join(f"{q} x {f} {lv}" for f, lv, q in task1)
               + ": on the board after step 7")
    assert len(task2) == 1 and task2[0][2] == 1, "Task2 must ask for exactly one item"
    assert not any((it["family"], it["level"]) == task2[0][:2] for it in enabled), "Task2 must not be met yet"
    out.append(f"Task2 asks for 1 x {task2[0][0]} {task2[0][1]}, which arrives by merging what the oven bakes")
    return out, b
