"""scripts/setup makes a cache folder anew when the recipe that made it has
changed, and keeps it only when it is complete and made by this recipe."""

import subprocess
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
LIBRARY = ROOT / "scripts" / "lib" / "apt-source.sh"


def made_by_recipe(dest, recipe):
    run = subprocess.run(["bash", "-c", f'source "{LIBRARY}"; made_by_recipe "$0" "$1"', str(dest), str(recipe)])
    return run.returncode == 0


class CacheRecipeTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        root = Path(self.scratch.name)
        self.tree = root / "source"
        (self.tree / "debian").mkdir(parents=True)
        (self.tree / "debian" / "copyright").write_text("Files: *\n")
        (self.tree / "debian" / "changelog").write_text(
            "curl (7.88.1-10+deb12u15) bookworm-security; urgency=medium\n\n"
            "  * A change.\n\n -- A Maintainer <a@example.org>  Mon, 01 Jan 2024 00:00:00 +0000\n")
        self.recipe = root / "build-recipe"
        self.recipe.write_text("echo one way\n")
        self.dest = root / "cache"
        self.dest.mkdir()

    def tearDown(self):
        self.scratch.cleanup()

    def keep_record(self):
        subprocess.run(["bash", "-c", f'source "{LIBRARY}"; keep_source_record "$0" "$1" "$2"', str(self.tree),
                        str(self.dest), str(self.recipe)], check=True)

    def test_a_folder_is_kept_only_when_complete_and_made_by_this_recipe(self):
        cases = [
            ("never made", lambda: None, False),
            ("made by this recipe", self.keep_record, True),
            ("made, then the recipe changed", lambda: (self.keep_record(), self.recipe.write_text("echo another\n")),
             False),
            ("made by an earlier setup that recorded no recipe",
             lambda: (self.keep_record(), (self.dest / "recipe").unlink()), False),
            ("cut short before the record", lambda: (self.keep_record(), (self.dest / "debian-source").unlink()),
             False),
        ]
        for name, prepare, kept in cases:
            with self.subTest(name):
                for leftover in self.dest.iterdir():
                    leftover.unlink()
                self.recipe.write_text("echo one way\n")
                prepare()
                self.assertEqual(made_by_recipe(self.dest, self.recipe), kept)

    def test_the_record_names_the_source_package_and_its_version(self):
        self.keep_record()
        record = (self.dest / "debian-source").read_text()
        self.assertIn("Source: curl\n", record)
        self.assertIn("Version: 7.88.1-10+deb12u15\n", record)


if __name__ == "__main__":
    unittest.main()
