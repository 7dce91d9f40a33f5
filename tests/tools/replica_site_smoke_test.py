"""The replica site in headless Chromium through the real chromedriver: the
sign-in, the pages of every scenario with the element counts its team gives,
segment views that appear only when clicked, and roots that go down."""

import json
import sys
import unittest
import urllib.error
import urllib.request
from pathlib import Path

from test_peers import peer_url

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools" / "replica-site"))
sys.path.insert(0, str(ROOT / "tools"))
from loopback_server import DEMO_ACCOUNT  # noqa: E402
from replica_site import page_for  # noqa: E402
from scenarios import COMPLETE, SCENARIOS  # noqa: E402

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"
ENTER = "\ue007"
NAV_BUTTON = ("[class='ion-react-nav-detail-btn hoverMenu item md item-lines-none item-fill-none "
              "in-list ion-activatable ion-focusable item-label']")
EMAIL_INPUT = "input[class='native-input sc-ion-input-md'][type='email'][name='email']"
PASSWORD_INPUT = "input[class='native-input sc-ion-input-md'][type='password'][name='password']"
CENTRED = "div[style='left: 50%; top: 50%; transform: translate(-50%, -50%); position: absolute;']"


class DriverError(Exception):
    pass


class Browser:
    """Just enough of the driver's protocol to look at the replica."""

    def __init__(self, driver_url):
        self.driver_url = driver_url
        options = {"args": ["--headless=new", "--disable-gpu", "--window-size=1920,1080"]}
        session = self.command("POST", "/session", {"capabilities": {"alwaysMatch": {"goog:chromeOptions": options}}})
        self.session = f"/session/{session['sessionId']}"
        self.command("POST", f"{self.session}/timeouts", {"implicit": 3000})

    def command(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.driver_url + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request) as reply:
                return json.loads(reply.read())["value"]
        except urllib.error.HTTPError as failure:
            value = json.loads(failure.read())["value"]
            raise DriverError(value["message"].splitlines()[0]) from None

    def open(self, url):
        self.command("POST", f"{self.session}/url", {"url": url})

    def url(self):
        return self.command("GET", f"{self.session}/url")

    def find(self, css, within=None):
        scope = f"{self.session}/element/{within}" if within else self.session
        return self.command("POST", f"{scope}/element", {"using": "css selector", "value": css})[ELEMENT]

    def element_command(self, element, command, body=None):
        return self.command("POST" if body is not None else "GET",
                            f"{self.session}/element/{element}/{command}", body)

    def counts(self, selectors):
        script = "return arguments[0].map(s => document.querySelectorAll(s).length);"
        return dict(zip(selectors, self.command("POST", f"{self.session}/execute/sync",
                                                {"script": script, "args": [list(selectors)]})))

    def close(self):
        self.command("DELETE", self.session)


def page_checks(team):
    """(path, segment button to click or None, selector -> count the team gives)."""
    checks = [
        ("home", None, {
            "div[class='nextRaceCounter nowrap center']": 1,
            "a[class='profileMenuItem']": 1,
            "[class='profileMenuItem'] ion-badge": len(team["badges"]),
            "[class='qualSummary center staffSection driverOfficeSection smallText md'] a": len(team["staff_links"]),
        }),
        ("practice", "forecast", {"ion-col[class='raceForecast md']": len(team["forecast"])}),
        (f"profile/{team['manager_id']}", None, {
            "div[id='velmo-profile'] div[class='manager-tables'] table tr:first-child td": 2,
            "div[id='velmo-profile-right'] div[class='manager-tables'] table tr": 2 + len(team["profile_rows"]),
            "div[id='velmo-profile-right'] tr:nth-child(2) div[class='flag']": 1,
            "div[class='smallTyreIcon']": 1,
        }),
        (f"driver/{team['driver_id']}", "skills", {"tr[class$='Section'] td": len(team["driver_skills"])}),
        ("updatecar", None, {
            CENTRED: len(team["car_figures"]),
            "table[class='updateCarTable carpartsTableLong styled striped center'] tr": len(team["car_parts"]) + 1,
        }),
        ("stafftraining", None, {
            "td[class='driAttrValue']": len(team["staff_values"]),
            "table[class='styled striped updateCarTable center salarySection'] tr": len(team["salaries"]) + 1,
            "table[class='styled striped updateCarTable center salarySection'] tr:nth-child(3) td": 2,
        }),
        ("facilities", None, {
            "table[class='styled striped updateCarTable center levelsSection'] tr": len(team["facilities"]) + 1,
        }),
    ]
    if team["td_id"] is not None:
        checks.append((f"techd/{team['td_id']}", "skills", {
            "table[class='leftalign styled driverSkills center'] tr": len(team["td_skills"]) + 1,
        }))
    return checks


class ReplicaSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = peer_url("replica_site")
        cls.browser = Browser(peer_url("chromedriver"))

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def open_signin_form(self, root):
        browser = self.browser
        browser.open(f"{self.site}/{root}/signin")
        browser.element_command(browser.find(NAV_BUTTON), "click", {})
        menu = browser.find("ion-list[class='md list-md']")
        browser.element_command(browser.find("ion-item", within=menu), "click", {})

    def test_signing_in_leaves_the_signin_page_only_with_the_account(self):
        cases = [
            ("the account as it is", DEMO_ACCOUNT["password"], "/complete/home"),
            ("a wrong password", DEMO_ACCOUNT["password"] + "x", "/complete/signin"),
            ("spaces typed as %20", DEMO_ACCOUNT["password"].replace(" ", "%20"), "/complete/signin"),
        ]
        for case, password, page in cases:
            with self.subTest(case):
                browser = self.browser
                self.open_signin_form("complete")
                browser.element_command(browser.find(EMAIL_INPUT), "value", {"text": DEMO_ACCOUNT["user"]})
                browser.element_command(browser.find(PASSWORD_INPUT), "value", {"text": password + ENTER})
                browser.find("a[class='profileMenuItem'], p.notice")
                self.assertEqual(browser.url(), self.site + page)

    def test_the_signin_form_takes_no_keys_before_the_menu_opens_it(self):
        self.browser.open(f"{self.site}/complete/signin")
        with self.assertRaisesRegex(DriverError, "not interactable"):
            self.browser.element_command(self.browser.find(EMAIL_INPUT), "value", {"text": "x"})

    def test_every_scenario_shows_its_team_on_its_own_pages(self):
        for name, team in SCENARIOS.items():
            for path, segment, expected in page_checks(team):
                page, _, ident = path.partition("/")
                if team is not COMPLETE and page_for(name, team, page, ident or None) == page_for(
                        name, COMPLETE, page, ident or None):
                    continue
                with self.subTest(scenario=name, page=path):
                    self.browser.open(f"{self.site}/{name}/{path}")
                    if segment:
                        self.assertEqual(set(self.browser.counts(expected).values()), {0},
                                         "a segment view is in the page before its button is clicked")
                        button = self.browser.find(f"ion-segment-button[value='{segment}']")
                        self.browser.element_command(button, "click", {})
                    self.assertEqual(self.browser.counts(expected), expected)

    def test_forecast_texts_keep_one_separator_between_label_and_figures(self):
        self.browser.open(f"{self.site}/complete/practice")
        self.browser.element_command(self.browser.find("ion-segment-button[value='forecast']"), "click", {})
        columns = self.browser.command("POST", f"{self.browser.session}/elements",
                                       {"using": "css selector", "value": "ion-col[class='raceForecast md']"})
        texts = [self.browser.element_command(column[ELEMENT], "text") for column in columns]
        self.assertEqual(texts, ["\n".join(lines) for lines in SCENARIOS["complete"]["forecast"]])

    def test_a_root_that_is_down_fails_the_navigation_to_its_pages(self):
        cases = [
            ("complete--down", "signin", True),
            ("complete--down-practice", "practice", True),
            ("complete--down-practice", "home", False),
            ("no-td--down-facilities", "facilities", True),
            ("complete--down-techd", "techd/7788", True),
        ]
        for root, page, fails in cases:
            with self.subTest(root=root, page=page):
                url = f"{self.site}/{root}/{page}"
                if fails:
                    self.assertRaises(DriverError, self.browser.open, url)
                else:
                    self.browser.open(url)
                    self.assertEqual(self.browser.url(), url)


if __name__ == "__main__":
    unittest.main()
