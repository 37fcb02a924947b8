<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>QGuiApplication</name>
    <message>
        <source>QT_LAYOUT_DIRECTION</source>
        <comment>Translate this string to the string &apos;LTR&apos; in left-to-right languages or to &apos;RTL&apos; in right-to-left languages (such as Hebrew and Arabic) to get proper widget layout.</comment>
        <translation>LTR</translation>
    </message>
</context>
<context>
    <name>lumidrop::AccessibleControls</name>
    <message>
        <source>Select</source>
        <extracomment>A screen reader&apos;s action on a swatch: mark it.</extracomment>
        <translation>選択</translation>
    </message>
    <message>
        <source>Marks this swatch</source>
        <translation>この色見本に印を付けます</translation>
    </message>
    <message>
        <source>Use colour</source>
        <extracomment>A screen reader&apos;s action on a swatch: the same as dropping it on the colour panel.</extracomment>
        <translation>色を使用</translation>
    </message>
    <message>
        <source>Makes this swatch&apos;s colour the current colour</source>
        <translation>この色見本の色を現在の色にします</translation>
    </message>
    <message>
        <source>Store colour</source>
        <extracomment>A screen reader&apos;s action on a swatch: the same as dropping the colour panel on it.</extracomment>
        <translation>色を保存</translation>
    </message>
    <message>
        <source>Stores the current colour in this swatch</source>
        <translation>現在の色をこの色見本に保存します</translation>
    </message>
    <message>
        <source>Open</source>
        <extracomment>A screen reader&apos;s action on the link: open the project&apos;s web page.</extracomment>
        <translation>開く</translation>
    </message>
    <message>
        <source>Opens the web page</source>
        <translation>Web ページを開きます</translation>
    </message>
</context>
<context>
    <name>lumidrop::FailureReport</name>
    <message>
        <source>.</source>
        <extracomment>Ends a failure&apos;s message that has no full stop of its own, before the choices below.</extracomment>
        <translation>。</translation>
    </message>
    <message>
        <source>Press OK to ignore and risk data corruption.</source>
        <extracomment>The failure box&apos;s first choice: its OK button goes on with the program. &quot;OK&quot; is the button&apos;s caption as Qt translates it.</extracomment>
        <translation>OK を押すとエラーを無視して続行します（データが壊れるおそれがあります）。</translation>
    </message>
    <message>
        <source>Press Cancel to kill the program.</source>
        <extracomment>The failure box&apos;s second choice: its Cancel button ends the program at once. &quot;Cancel&quot; is the button&apos;s caption as Qt translates it.</extracomment>
        <translation>キャンセルを押すとプログラムを直ちに終了します。</translation>
    </message>
    <message>
        <source>Unable to open file &quot;%1&quot;</source>
        <extracomment>A failure reading the settings file; %1 is its name.</extracomment>
        <translation>ファイル「%1」を開けません</translation>
    </message>
    <message>
        <source>Unable to create file &quot;%1&quot;</source>
        <extracomment>A failure writing the settings file; %1 is its name.</extracomment>
        <translation>ファイル「%1」を作成できません</translation>
    </message>
    <message>
        <source>XML file has wrong root element name</source>
        <extracomment>The settings file is XML with another root element than CONFIG.</extracomment>
        <translation>XML ファイルのルート要素名が違います</translation>
    </message>
    <message>
        <source>In &apos;%1&apos; (line %2 pos %3): %4</source>
        <extracomment>The settings file is not well-formed XML: %1 is the file&apos;s name, %2 the line, %3 the character, %4 the XML parser&apos;s reason (in English).</extracomment>
        <translation>「%1」の %2 行 %3 文字目: %4</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is an invalid integer</source>
        <extracomment>A stored number that does not read; %1 is the text found.</extracomment>
        <translation>「%1」は有効な整数ではありません</translation>
    </message>
    <message>
        <source>Failed to get raw image from device</source>
        <extracomment>The screen could not be copied for a sniff.</extracomment>
        <translation>画面の画像を取得できませんでした</translation>
    </message>
    <message>
        <source>Failed to get raw image from bitmap</source>
        <extracomment>The copy of the screen could not be read for a sniff.</extracomment>
        <translation>画面のコピーから画像を取得できませんでした</translation>
    </message>
    <message>
        <source>Invalid horizontal pixel index %1</source>
        <extracomment>A pixel outside the screen&apos;s copy; %1 is its column.</extracomment>
        <translation>水平方向のピクセル位置 %1 が無効です</translation>
    </message>
    <message>
        <source>Invalid vertical pixel index %1</source>
        <extracomment>A pixel outside the screen&apos;s copy; %1 is its row.</extracomment>
        <translation>垂直方向のピクセル位置 %1 が無効です</translation>
    </message>
    <message>
        <source>Cannot open the resource %1</source>
        <extracomment>A picture built into the program is missing; %1 is its name.</extracomment>
        <translation>リソース %1 を開けません</translation>
    </message>
    <message>
        <source>The resource %1 is not a usable cursor</source>
        <extracomment>The eyedropper cursor built into the program is damaged; %1 is its name.</extracomment>
        <translation>リソース %1 は使用できるカーソルではありません</translation>
    </message>
    <message>
        <source>The resource %1 is not a usable bitmap</source>
        <extracomment>The Sniff button&apos;s picture built into the program is damaged; %1 is its name.</extracomment>
        <translation>リソース %1 は使用できる画像ではありません</translation>
    </message>
    <message>
        <source>Unknown failure</source>
        <extracomment>A failure that carries no message of its own.</extracomment>
        <translation>不明なエラー</translation>
    </message>
</context>
<context>
    <name>lumidrop::MainWindow</name>
    <message>
        <source>Lumidrop - The Lumidrop</source>
        <extracomment>The main window&apos;s title: the program&apos;s name, a dash and its byline. &quot;Lumidrop&quot; is a name and stays as it is.</extracomment>
        <translation>Lumidrop - カラーピッカー Lumidrop</translation>
    </message>
    <message>
        <source>Red</source>
        <extracomment>Caption of the red channel&apos;s slider and spin box (0 to 255); also their accessible name.</extracomment>
        <translation>赤</translation>
    </message>
    <message>
        <source>Green</source>
        <extracomment>Caption of the green channel&apos;s slider and spin box (0 to 255); also their accessible name.</extracomment>
        <translation>緑</translation>
    </message>
    <message>
        <source>Blue</source>
        <extracomment>Caption of the blue channel&apos;s slider and spin box (0 to 255); also their accessible name.</extracomment>
        <translation>青</translation>
    </message>
    <message>
        <source>Odrenvale&apos;s Open Source Software</source>
        <extracomment>The link at the bottom of the window; a click opens the project&apos;s web page. Odrenvale is the publisher&apos;s name.</extracomment>
        <translation>Odrenvale のオープンソースソフトウェア</translation>
    </message>
    <message>
        <source>Web</source>
        <extracomment>Caption of the field with the web colour code (#RRGGBB, as in HTML and CSS): short, a word or an abbreviation that fits beside the field.</extracomment>
        <translation>Web</translation>
    </message>
    <message>
        <source>Dec</source>
        <extracomment>Caption of the field with the colour&apos;s decimal code (one number, 0 to 16777215): an abbreviation of &quot;decimal&quot;, as short as the English.</extracomment>
        <translation>10進</translation>
    </message>
    <message>
        <source>Pick Color</source>
        <extracomment>Button that opens the colour chooser dialog to choose the current colour.</extracomment>
        <translation>色を選択</translation>
    </message>
    <message>
        <source>Sniff</source>
        <extracomment>Button that freezes the screen and picks the colour of the pixel clicked (an eyedropper). A short verb: it shares its button with an icon.</extracomment>
        <translation>スポイト</translation>
    </message>
    <message>
        <source>Decimal code</source>
        <extracomment>What a screen reader calls the field with the colour&apos;s decimal code.</extracomment>
        <translation>10 進コード</translation>
    </message>
    <message>
        <source>Web code</source>
        <extracomment>What a screen reader calls the field with the web colour code (#RRGGBB).</extracomment>
        <translation>Web コード</translation>
    </message>
    <message>
        <source>Current colour</source>
        <extracomment>What a screen reader calls the panel that shows the current colour.</extracomment>
        <translation>現在の色</translation>
    </message>
    <message>
        <source>Lumidrop badge</source>
        <extracomment>What a screen reader calls the program&apos;s badge picture beside the link.</extracomment>
        <translation>Lumidrop のバッジ</translation>
    </message>
    <message>
        <source>The current colour as a decimal number; Enter applies it</source>
        <translation>現在の色を表す 10 進数。Enter で適用します</translation>
    </message>
    <message>
        <source>The current colour as #RRGGBB; Enter applies it</source>
        <extracomment>#RRGGBB is the code&apos;s form and stays as it is.</extracomment>
        <translation>現在の色を表す #RRGGBB。Enter で適用します</translation>
    </message>
    <message>
        <source>Freezes the screen to take the colour of a pixel</source>
        <translation>画面を止めてピクセルの色を取得します</translation>
    </message>
    <message>
        <source>Opens the colour chooser</source>
        <translation>色の選択ダイアログを開きます</translation>
    </message>
    <message>
        <source>Opens the project&apos;s web page</source>
        <translation>プロジェクトの Web ページを開きます</translation>
    </message>
    <message>
        <source>Swatch %1</source>
        <extracomment>What a screen reader calls one of the ten colour swatches; %1 is its number, 1 to 10.</extracomment>
        <translation>色見本 %1</translation>
    </message>
    <message>
        <source>Choose a color</source>
        <extracomment>Title of the colour chooser dialog.</extracomment>
        <translation>色の選択</translation>
    </message>
    <message>
        <source>From 0 to 255</source>
        <extracomment>A screen reader&apos;s description of a colour channel&apos;s slider and spin box, said after their name and role (&quot;Red slider 0&quot;): the range of the channel&apos;s values.</extracomment>
        <translation>0 から 255</translation>
    </message>
</context>
<context>
    <name>lumidrop::SniffWindow</name>
    <message>
        <source>Pick a colour from the screen</source>
        <extracomment>What a screen reader calls the full-screen window of a sniff, said as it opens.</extracomment>
        <translation>画面から色を取得</translation>
    </message>
    <message>
        <source>Release a mouse button to take the colour of the pixel under the pointer. To leave without picking, close this window with the desktop&apos;s close key, such as Alt+F4.</source>
        <extracomment>Said after the name as the sniff window opens. Alt+F4 is the usual close key; keep it as the desktop names it.</extracomment>
        <translation>マウスのボタンを離すと、ポインターの下のピクセルの色を取得します。取得せずに終了するには、デスクトップの閉じるキー (Alt+F4 など) でこのウィンドウを閉じます。</translation>
    </message>
</context>
</TS>
