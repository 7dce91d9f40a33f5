"""The stand-in analyzer service answers the program's two requests with the
real service's phrases, and shows a gadget upload without its password.

Failure messages name phrases and cases only, never a query or a password."""

import base64
import http.client
import re
import sys
import time
import unittest
import urllib.parse
from pathlib import Path

from test_peers import peer_url

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tools"))
from loopback_server import DEMO_ACCOUNT  # noqa: E402


def b64(text):
    return base64.b64encode(text.encode("utf-8")).decode("ascii")


def query(values):
    return "&".join(f"a{i}={value}" for i, value in enumerate(values))


def gadget_values(manager_id, password=DEMO_ACCOUNT["password"]):
    # Reals where the upload carries them (a31, a79, a80), integers elsewhere.
    values = ["28", str(manager_id), b64(DEMO_ACCOUNT["user"]), b64(password)] + ["-3"] * 77
    values[31], values[79], values[80] = "6.5", "1.250", "0.981"
    return values


def signup_values(user, password):
    return ["28", "123456", b64(user), b64(password), b64("Søren Kvist"), b64("DK"), ""]


class AnalyzerServiceTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.address = urllib.parse.urlsplit(peer_url("analyzer_service")).netloc
        # Each run uses its own manager and user names: the service remembers
        # races and accounts for as long as the fixture runs.
        cls.run_id = int(time.time() * 1000) % 1000000000

    def get(self, path):
        connection = http.client.HTTPConnection(self.address, timeout=10)
        try:
            connection.request("GET", path)
            reply = connection.getresponse()
            body = reply.read()
            return reply, body.decode("utf-8")
        finally:
            connection.close()

    def phrase(self, script, values):
        return self.get(f"/{script}.php?{query(values)}")[1]

    def test_the_reply_is_plain_http_1_1_with_its_length(self):
        reply, body = self.get(f"/gadgetsupdate.php?{query(gadget_values(self.run_id))}")
        self.assertEqual((reply.version, reply.status), (11, 200))
        self.assertEqual(reply.getheader("Content-Length"), str(len(body.encode("utf-8"))))

    def test_a_second_upload_of_the_same_race_is_refused(self):
        values = gadget_values(self.run_id + 1)
        self.assertEqual(self.phrase("gadgetsupdate", values), "Success")
        self.assertEqual(self.phrase("gadgetsupdate", values), "The race already exists in database")

    def test_gadget_uploads_are_checked_as_the_service_does(self):
        def changed(index, value):
            values = gadget_values(self.run_id + 2)
            values[index] = value
            return values

        cases = [
            ("another version", changed(0, "27"), "Invalid version"),
            ("80 parameters", gadget_values(self.run_id + 2)[:80], "Invalid data format"),
            ("82 parameters", gadget_values(self.run_id + 2) + ["0"], "Invalid data format"),
            ("a letter in a number", changed(14, "12a"), "Invalid data format"),
            ("an integer where a real goes", changed(79, "1"), "Invalid data format"),
            ("a user name that is not Base64", changed(2, "%%%"), "Invalid data format"),
            ("a wrong password", gadget_values(self.run_id + 2, "wrong"), "Invalid username/password"),
            ("spaces sent as %20", gadget_values(self.run_id + 2, DEMO_ACCOUNT["password"].replace(" ", "%20")),
             "Invalid username/password"),
            ("an unknown user", changed(2, b64("nobody@velmo.test")), "Invalid username/password"),
        ]
        for case, values, phrase in cases:
            with self.subTest(case):
                self.assertEqual(self.phrase("gadgetsupdate", values), phrase)

    def test_signing_up_creates_an_account_that_can_then_upload(self):
        user = f"new.manager.{self.run_id}@velmo.test"
        steps = [
            ("a new account", signup_values(user, "first pass"), "Your account has been created"),
            ("the same account again", signup_values(user, "first pass"),
             "You have already created and activated your account."),
            ("another password", signup_values(user, "second pass"), "You have requested a change to your password."),
            ("the demo account", signup_values(DEMO_ACCOUNT["user"], DEMO_ACCOUNT["password"]),
             "You have already created and activated your account."),
            ("another version", ["27"] + signup_values(user, "first pass")[1:], "Invalid version"),
            ("6 parameters", signup_values(user, "first pass")[:6], "Invalid data format"),
        ]
        for case, values, phrase in steps:
            with self.subTest(case):
                self.assertIn(phrase, self.phrase("registration", values))
        upload = gadget_values(self.run_id + 3, "first pass")
        upload[2] = b64(user)
        self.assertEqual(self.phrase("gadgetsupdate", upload), "Success")

    def test_every_gadget_upload_is_counted_whether_taken_or_refused(self):
        before = int(self.get("/stand-in/uploads")[1])
        self.phrase("gadgetsupdate", gadget_values(self.run_id + 5))
        self.phrase("gadgetsupdate", ["27"] + gadget_values(self.run_id + 6)[1:])
        self.phrase("registration", signup_values(DEMO_ACCOUNT["user"], DEMO_ACCOUNT["password"]))
        self.assertEqual(int(self.get("/stand-in/uploads")[1]), before + 2)

    def test_the_upload_table_names_every_parameter_and_masks_the_password(self):
        self.phrase("gadgetsupdate", gadget_values(self.run_id + 4))
        table = self.get("/stand-in/last-upload")[1]
        rows = [re.split(" {2,}", line) for line in table.splitlines()]
        self.assertEqual(rows[0], ["Parameter", "Meaning", "Value"])
        self.assertEqual([row[0] for row in rows[1:]], [f"a{i}" for i in range(81)])
        self.assertEqual(rows[3][1:], ["user name", DEMO_ACCOUNT["user"]])
        self.assertEqual(rows[80][1:], ["first salary (millions)", "1.250"])
        self.assertTrue(rows[4][1:] == ["password", "********"], "the password is not masked")
        for secret in (DEMO_ACCOUNT["password"], b64(DEMO_ACCOUNT["password"])):
            self.assertTrue(secret not in table, "the table shows the password")


if __name__ == "__main__":
    unittest.main()
