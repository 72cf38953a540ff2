#!/usr/bin/python3
"""Checks the database pages in a real headless browser (Debian's chromium through chromium-driver and
python3-selenium): the disc page shows a submission whose remarks carry markup, and that markup appears as
text and runs nothing. Usage: scripts/check-server-pages.py [path of tavrel-server]"""
import os
import sys
import tempfile

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tavrel_media_client as media  # noqa: E402

SCRIPT = b"<script>window.ranScript=1;alert(1)</script>"
IMAGE = b"<img src=x onerror=\"window.ranImage=1;alert(2)\">"
UDI = "XSS<b>-R02-002"


def browser(profile: str):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
                 "--no-first-run", "--user-data-dir=" + profile):
        options.add_argument(flag)
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def main() -> int:
    binary = sys.argv[1] if len(sys.argv) > 1 else media.default_binary()
    with tempfile.TemporaryDirectory(prefix="tavrel-pages-") as folder:
        server = media.Server(binary, os.path.join(folder, "media.sqlite"))
        failures = []
        driver = None
        try:
            reply = media.submit(server.port, media.post_body(media.record(UDI, media.guid(1), SCRIPT, IMAGE)))
            if reply.strip() != "SUBMIT_STATUS=PASS":
                failures.append("submission answered %r" % reply)
            driver = browser(os.path.join(folder, "profile"))
            base = "http://127.0.0.1:%d/" % server.port
            driver.get(base + "scriptname.php")
            links = driver.find_elements(By.CSS_SELECTOR, "#discs a")
            if [link.text for link in links] != [UDI]:
                failures.append("disc list shows %r" % [link.text for link in links])
            else:
                links[0].click()  # the link itself must lead to the disc's page
            remarks = driver.find_elements(By.CSS_SELECTOR, "#submissions td.remarks")
            shown = remarks[0].text.split("\n") if remarks else []
            if shown != [SCRIPT.decode(), IMAGE.decode()]:
                failures.append("remarks shown as %r" % shown)
            if driver.find_element(By.TAG_NAME, "h1").text != UDI:
                failures.append("disc heading is %r" % driver.find_element(By.TAG_NAME, "h1").text)
            markup = driver.execute_script(
                "return [document.querySelectorAll('body script, body img, body b').length,"
                " window.ranScript === undefined && window.ranImage === undefined];")
            if markup != [0, True]:
                failures.append("markup from the record became elements or ran: %r" % markup)
            try:
                failures.append("an alert opened: %r" % driver.switch_to.alert.text)
            except NoAlertPresentException:
                pass
        finally:
            if driver is not None:
                driver.quit()
            server.stop()
    for failure in failures:
        print("check-server-pages: FAIL:", failure)
    print("check-server-pages:", "FAIL" if failures else "the pages show the record's markup as text; nothing ran")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
