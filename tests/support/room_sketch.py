"""Level files from room sketches, for the test rooms of the scene tests.

A sketch is a list of rows of cell characters; each test folder's script names
the characters it uses and their cell values. The sketch is kept in the file
under "sketch", a key the level reader ignores."""
import json
import os


def room(inner, *rows):
    """Rows without the outer walls, padded with empty cells; '=' is a row of ground."""
    out = []
    for r in rows:
        r = '#' * inner if r == '=' else r.ljust(inner, '.')
        assert len(r) == inner, r
        out.append('#' + r + '#')
    return out


def level(rows, values):
    width = len(rows[0])
    assert all(len(r) == width for r in rows), [len(r) for r in rows]
    data = [values[c] for r in rows for c in r]
    return {
        'width': width,
        'height': len(rows),
        'sketch': rows,
        'layers': [
            {'name': 'Specials', 'data': data},
            {'name': 'Background', 'data': [0] * len(data)},
        ],
    }


def write_rooms(folder, rooms, values):
    """One <name>.json in `folder` per room."""
    for name, rows in rooms.items():
        with open(os.path.join(folder, name + '.json'), 'w') as f:
            json.dump(level(rows, values), f, indent=1)
            f.write('\n')
