<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="bg" sourcelanguage="en">
<context>
    <name>morvalen::startup::Words</name>
    <message>
        <source>Usage: morvalen [--projector | --help | --version]
The periods of Bulgarian literature and their writers and poets, for
literature lessons: one window, in Bulgarian. It keeps nothing: no files,
no settings, no network.

  --projector  open the largest window that fits the screen, frame
               included, up to 4 times the usual size: for a projector
  --help       show this text and exit
  --version    show the version and exit

Environment:
  QT_SCALE_FACTOR  enlarges the whole window, from 0.5 to 4 times;
                   for instance: QT_SCALE_FACTOR=2 morvalen
</source>
        <translation>Употреба: morvalen [--projector | --help | --version]
Периодите на българската литература и техните писатели и поети, за
часовете по литература: един прозорец, на български. Не пази нищо: нито
файлове, нито настройки, нито мрежа.

  --projector  отваря най-големия прозорец, който се побира на екрана
               заедно с рамката си, до 4 пъти обичайния размер: за проектор
  --help       показва този текст и излиза
  --version    показва версията и излиза

Среда:
  QT_SCALE_FACTOR  уголемява целия прозорец от 0,5 до 4 пъти;
                   например: QT_SCALE_FACTOR=2 morvalen
</translation>
    </message>
    <message>
        <source>cannot write the answer to standard output: %1</source>
        <translation>отговорът не може да се запише в стандартния изход: %1</translation>
    </message>
    <message>
        <source>&apos;%1&apos; set aside: the program opens no files and takes only --projector (see: morvalen --help)</source>
        <translation>„%1“ се пренебрегва: програмата не отваря файлове и приема само --projector (вижте: morvalen --help)</translation>
    </message>
    <message>
        <source>the X display %1 did not answer within %2 seconds</source>
        <translation>X дисплеят %1 не отговори в рамките на %2 секунди</translation>
    </message>
    <message>
        <source>its X server may be stopped or hung; start it again, or run the program on a virtual display with: xvfb-run morvalen</source>
        <translation>X сървърът му може да е спрян или блокирал; пуснете го отново или стартирайте програмата на виртуален дисплей с: xvfb-run morvalen</translation>
    </message>
    <message>
        <source>the Wayland compositor at %1 did not answer within %2 seconds</source>
        <translation>Wayland композиторът на %1 не отговори в рамките на %2 секунди</translation>
    </message>
    <message>
        <source>the compositor may be stopped or hung; log in to the desktop again, or run the program on a virtual display with: xvfb-run morvalen</source>
        <translation>композиторът може да е спрян или блокирал; влезте отново в работната среда или стартирайте програмата на виртуален дисплей с: xvfb-run morvalen</translation>
    </message>
    <message>
        <source>the display platform %1 did not answer within %2 seconds</source>
        <translation>платформата за показване %1 не отговори в рамките на %2 секунди</translation>
    </message>
    <message>
        <source>restart the desktop session, and check QT_QPA_PLATFORM</source>
        <translation>рестартирайте работната сесия и проверете QT_QPA_PLATFORM</translation>
    </message>
    <message>
        <source>the display stopped answering while the window was being made</source>
        <translation>дисплеят спря да отговаря, докато прозорецът се създаваше</translation>
    </message>
    <message>
        <source>the X display %1 stopped answering while the window was being made</source>
        <translation>X дисплеят %1 спря да отговаря, докато прозорецът се създаваше</translation>
    </message>
    <message>
        <source>the Wayland compositor stopped answering while the window was being made</source>
        <translation>Wayland композиторът спря да отговаря, докато прозорецът се създаваше</translation>
    </message>
    <message>
        <source>start the program again; if it happens again, restart the desktop session</source>
        <translation>стартирайте програмата отново; ако се повтори, рестартирайте работната сесия</translation>
    </message>
    <message>
        <source>the program&apos;s files are incomplete (platforms\qwindows.dll); install it again, or unpack its zip again</source>
        <translation>файловете на програмата са непълни (platforms\qwindows.dll); инсталирайте я отново или разархивирайте zip файла ѝ отново</translation>
    </message>
    <message>
        <source>install the package qt6-qpa-plugins, which brings the X11 platform</source>
        <translation>инсталирайте пакета qt6-qpa-plugins, който носи платформата X11</translation>
    </message>
    <message>
        <source>reinstall the package qt6-qpa-plugins, which brings the X11 platform, and the libraries it needs</source>
        <translation>преинсталирайте пакета qt6-qpa-plugins, който носи платформата X11, и библиотеките, които тя изисква</translation>
    </message>
    <message>
        <source>install the package qt6-wayland, which brings the Wayland platform</source>
        <translation>инсталирайте пакета qt6-wayland, който носи платформата Wayland</translation>
    </message>
    <message>
        <source>reinstall the package qt6-wayland, which brings the Wayland platform, and the libraries it needs</source>
        <translation>преинсталирайте пакета qt6-wayland, който носи платформата Wayland, и библиотеките, които тя изисква</translation>
    </message>
    <message>
        <source>reinstall the package that brings Qt&apos;s %1 platform</source>
        <translation>преинсталирайте пакета, който носи платформата %1 на Qt</translation>
    </message>
    <message>
        <source>QT_QPA_PLATFORM names a platform Qt does not have here</source>
        <translation>QT_QPA_PLATFORM посочва платформа, която Qt тук няма</translation>
    </message>
    <message>
        <source>; it has: </source>
        <translation>; има: </translation>
    </message>
    <message>
        <source>the X server at %1 has no screen %2; set DISPLAY to one it has, such as %3</source>
        <translation>X сървърът на %1 няма екран %2; задайте в DISPLAY екран, който има, например %3</translation>
    </message>
    <message>
        <source>the X server at %1 runs but refused the program; run it as the user of that desktop, or with that user&apos;s XAUTHORITY</source>
        <translation>X сървърът на %1 работи, но отказа на програмата; стартирайте я като потребителя на тази работна среда или с неговия XAUTHORITY</translation>
    </message>
    <message>
        <source>no X server answers there; %1</source>
        <translation>там не отговаря X сървър; %1</translation>
    </message>
    <message>
        <source>no Wayland compositor answers at WAYLAND_DISPLAY; %1</source>
        <translation>на WAYLAND_DISPLAY не отговаря Wayland композитор; %1</translation>
    </message>
    <message>
        <source>no display platform could start</source>
        <translation>не може да се стартира нито една платформа за показване</translation>
    </message>
    <message>
        <source>the display platform has no screen to show it on</source>
        <translation>платформата за показване няма екран, на който да го покаже</translation>
    </message>
    <message>
        <source>Qt&apos;s Bulgarian texts are missing, so the report box&apos;s menu shows in English; install the package qt6-translations-l10n</source>
        <translation>българските текстове на Qt липсват, затова менюто на полето с отчета е на английски; инсталирайте пакета qt6-translations-l10n</translation>
    </message>
    <message>
        <source>no font here has Cyrillic letters, so the texts show as boxes; install the package fonts-liberation2</source>
        <translation>нито един шрифт тук няма кирилски букви, затова текстовете се показват като квадратчета; инсталирайте пакета fonts-liberation2</translation>
    </message>
    <message>
        <source>%1 is &apos;%2&apos;; %3 (for a projector: morvalen --projector)</source>
        <translation>%1 е „%2“; %3 (за проектор: morvalen --projector)</translation>
    </message>
    <message>
        <source>give a number from 0.5 to 4</source>
        <translation>дайте число от 0,5 до 4</translation>
    </message>
    <message>
        <source>give dots per inch from 48 to 384, which scale the window from 0.5 to 4 times</source>
        <translation>дайте точки на инч от 48 до 384, които мащабират прозореца от 0,5 до 4 пъти</translation>
    </message>
    <message>
        <source>with QT_SCALE_FACTOR it scales the window %1 times; keep both together from 0.5 to 4</source>
        <translation>заедно с QT_SCALE_FACTOR мащабира прозореца %1 пъти; дръжте двете заедно от 0,5 до 4</translation>
    </message>
    <message>
        <source>give a number from 0.5 to 4 for each screen</source>
        <translation>дайте число от 0,5 до 4 за всеки екран</translation>
    </message>
    <message>
        <source>with QT_SCALE_FACTOR or QT_FONT_DPI it scales the window %1 times; keep them together from 0.5 to 4</source>
        <translation>заедно с QT_SCALE_FACTOR или QT_FONT_DPI мащабира прозореца %1 пъти; дръжте ги заедно от 0,5 до 4</translation>
    </message>
    <message>
        <source>%1, so screen readers cannot read the window; it opens without them (restart the desktop session to mend it)</source>
        <translation>%1, затова екранните четци не могат да четат прозореца; той се отваря без тях (рестартирайте работната сесия, за да се оправи)</translation>
    </message>
    <message>
        <source>only %1 files may be open at once here (ulimit -n), and the window needs %2</source>
        <translation>тук могат да бъдат отворени едновременно само %1 файла (ulimit -n), а прозорецът има нужда от %2</translation>
    </message>
    <message>
        <source>only %1 KiB of stack are allowed here (ulimit -s), and the window needs %2</source>
        <translation>тук са разрешени само %1 KiB стек (ulimit -s), а прозорецът има нужда от %2</translation>
    </message>
    <message>
        <source>XAUTHORITY names %1, which is no file of X authority</source>
        <translation>XAUTHORITY посочва %1, което не е файл за X оторизация</translation>
    </message>
    <message>
        <source>unset XAUTHORITY, or set it to the desktop user&apos;s file (often ~/.Xauthority)</source>
        <translation>махнете XAUTHORITY или го задайте на файла на потребителя на работната среда (често ~/.Xauthority)</translation>
    </message>
    <message>
        <source>there is no display to show it on (neither DISPLAY nor WAYLAND_DISPLAY is set)</source>
        <translation>няма дисплей, на който да се покаже (не е зададен нито DISPLAY, нито WAYLAND_DISPLAY)</translation>
    </message>
    <message>
        <source>only %1 processes and threads may run at once for this user here (ulimit -u), those already running included, and the window needs %2 of its own</source>
        <translation>тук за този потребител могат да работят едновременно само %1 процеса и нишки (ulimit -u), заедно с вече работещите, а прозорецът има нужда от %2 свои</translation>
    </message>
    <message>
        <source>no more threads may start here (the system runs as many as it allows), and the window needs %1</source>
        <translation>тук не могат да се стартират повече нишки (системата вече изпълнява колкото позволява), а прозорецът има нужда от %1</translation>
    </message>
    <message>
        <source>%1 does not answer as a bus does</source>
        <translation>%1 не отговаря като шина</translation>
    </message>
    <message>
        <source>the screen readers&apos; bus (the accessibility bus) stopped answering while the window was being made; the X display %1 answers</source>
        <translation>шината на екранните четци (шината за достъпност) спря да отговаря, докато прозорецът се създаваше; X дисплеят %1 отговаря</translation>
    </message>
    <message>
        <source>restart the desktop session to mend the bus, then start the program again</source>
        <translation>рестартирайте работната среда, за да се оправи шината, и стартирайте програмата отново</translation>
    </message>
    <message>
        <source>QT_QPA_PLATFORM is &quot;%1&quot;, which names no platform; %2</source>
        <translation>QT_QPA_PLATFORM е „%1“, което не назовава платформа; %2</translation>
    </message>
    <message>
        <source>QT_QPA_PLATFORM names the platform %1, which shows no window on a screen; %2</source>
        <translation>QT_QPA_PLATFORM назовава платформата %1, която не показва прозорец на екран; %2</translation>
    </message>
    <message>
        <source>unset it</source>
        <translation>махнете го</translation>
    </message>
    <message>
        <source>unset it, or set it to xcb (X11) or wayland</source>
        <translation>махнете го или го задайте на xcb (X11) или wayland</translation>
    </message>
    <message>
        <source>open a desktop session (X11 or Wayland) and start the program there: %1</source>
        <translation>отворете работна среда (X11 или Wayland) и стартирайте програмата там: %1</translation>
    </message>
    <message>
        <source>the program&apos;s files are incomplete (platforms\qwindows.dll is missing)</source>
        <translation>файловете на програмата са непълни (липсва platforms\qwindows.dll)</translation>
    </message>
    <message>
        <source>install it again, or unpack its zip again</source>
        <translation>инсталирайте я отново или разархивирайте zip файла ѝ отново</translation>
    </message>
    <message>
        <source>cannot open the window: %1</source>
        <translation>прозорецът не може да се отвори: %1</translation>
    </message>
    <message>
        <source>%1 does not answer</source>
        <translation>%1 не отговаря</translation>
    </message>
    <message>
        <source>%1 broke the connection or sent what cannot be read</source>
        <translation>%1 прекъсна връзката или изпрати нещо, което не може да се прочете</translation>
    </message>
    <message>
        <source>the accessibility bus at %1 (AT_SPI_BUS_ADDRESS)</source>
        <translation>шината за достъпност на %1 (AT_SPI_BUS_ADDRESS)</translation>
    </message>
    <message>
        <source>the session bus at %1</source>
        <translation>сесийната шина на %1</translation>
    </message>
    <message>
        <source>the screen readers&apos; service on the session bus (org.a11y.Bus)</source>
        <translation>услугата за екранни четци на сесийната шина (org.a11y.Bus)</translation>
    </message>
    <message>
        <source>the accessibility bus at %1</source>
        <translation>шината за достъпност на %1</translation>
    </message>
    <message>
        <source>the accessibility bus at %1 (the X display&apos;s AT_SPI_BUS)</source>
        <translation>шината за достъпност на %1 (AT_SPI_BUS на X дисплея)</translation>
    </message>
</context>
</TS>
