// A pack shared by a link: the link carries the whole pack and gives it back, every built-in
// topic's link fits a QR code a phone reads, a pool too long for one is refused with advice,
// and `kysymora --share-pack` prints the link, its code and the plain word about the answers.
#include <gtest/gtest.h>

#include <string>

#include "console/cp437.hpp"
#include "pack/formats.hpp"
#include "pack/pack.hpp"
#include "quiz/banks.hpp"
#include "quiz/duel_banks.hpp"
#include "sharing/share_link.hpp"
#include "tests/game_fixture.hpp"
#include "tests/quiz_bank_list.hpp"

namespace ky::test {
namespace {

TEST(SharedPack, EachBuiltInTopicsLinkGivesThePackBackAndFitsAReliableQrCode) {
  for (const bank_test::TopicBanks& t : bank_test::k_topic_banks) {
    SCOPED_TRACE(std::string(t.single().name));
    const PackReading from_toml = read_pack(export_pack(t.menu_key, t.single(), t.duel()));
    ASSERT_TRUE(from_toml.pack);
    const share::Link link = share::link_to("https://koulu.example/kysymora/?x=1#old", *from_toml.pack);
    ASSERT_TRUE(link.address.starts_with("https://koulu.example/kysymora/?x=1#pack=")) << link.address;
    EXPECT_GT(link.qr_version, 0);
    EXPECT_LE(link.qr_version, share::k_largest_qr_version) << link.address.size();
    const auto text = share::text_of_fragment(link.address.substr(link.address.find('#') + 1));
    ASSERT_TRUE(text);
    const PackReading back = read_pack_as("linkki.gift", *text);
    ASSERT_TRUE(back.pack) << describe_faults("linkki.gift", back.faults);
    // What the page plays from the link is the topic: its export in TOML, byte for byte.
    EXPECT_EQ(export_pack(contents_of(*back.pack)), export_pack(contents_of(*from_toml.pack)));
  }
  EXPECT_FALSE(share::text_of_fragment("pack=AAAA!"));
  EXPECT_FALSE(share::text_of_fragment("pack=QUJD"));  // base64url, but no deflate stream
}

TEST(SharedPack, TheLauncherPrintsTheLinkAndItsCodeOrRefusesATooLongPack) {
  TempDir tmp;
  const fs::path pack = tmp.path() / "maantieto.toml";
  write_bytes(pack, launch({"--export-pack", "1"}).output);
  const fs::path png = tmp.path() / "qr.png";
  const ProgramRun shared =
      launch({"--share-pack", pack.string(), "--site", "https://koulu.example/kysymora/", "--qr", png.string()});
  ASSERT_EQ(shared.status, 0) << shared.output;
  EXPECT_TRUE(shared.output.starts_with("https://koulu.example/kysymora/#pack=")) << shared.output;
  // The code, in half blocks or, where the terminal cannot draw them, in hashes.
  EXPECT_TRUE(shared.output.find("\u2580") != std::string::npos || shared.output.find("##") != std::string::npos);
  EXPECT_NE(shared.output.find("Maantieto: "), std::string::npos);
  EXPECT_NE(shared.output.find("Whoever has the link can read the pack's answers"), std::string::npos);
  EXPECT_TRUE(read_bytes(png).starts_with("\x89PNG"));

  // A pool of 300 questions, each its own: no QR code a phone reads holds it.
  std::string pool = "menu_key = 1\nname = \"Luvut\"\ntitle = \"L U V U T\"\nkind = \"typed\"\n";
  for (int i = 0; i < 300; ++i) {
    pool += "[[questions]]\nlines = [\"Mikä luku tulee luvun " + std::to_string(i * 7919) + " jälkeen?\"]\naccepted = [\"" +
            std::to_string(i * 7919 + 1) + "\"]\n";
  }
  write_bytes(pack, pool);
  const ProgramRun refused = launch({"--share-pack", pack.string(), "--site", "https://koulu.example/kysymora/"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.output.find("put the file in packs/ beside the page and share the address "
                                "https://koulu.example/kysymora/?pack=NAME"),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(launch({"--share-pack", pack.string(), "--site", "koulu.example"}).status, 2);
}

}  // namespace
}  // namespace ky::test
